#pragma once

#include <exception>
#include <functional>
#include <type_traits>

namespace ui {
class Prompts;
}

namespace shell {

// Tells the user about an error that reached the edge of a handler: an engine error in the
// general box "There was an error working with the database. Error N: description" (title
// "Database Error"), anything else as "There was an unexpected error. ..." (title "Error").
// Without prompts it is only logged.
void reportError(ui::Prompts* prompts, std::exception_ptr error);

// Runs one handler's work so that no exception leaves it, and with it the toolkit's event and
// signal frames: an error the work did not handle itself is reported (reportError), then
// `recover` puts the window back in a consistent state. True when the work ran to its end.
bool guard(ui::Prompts& prompts, const std::function<void()>& work,
           const std::function<void()>& recover = {});

// A slot for connect() that runs `handler` through guard(), with the signal's arguments when
// it takes them.
template <typename F> auto guarded(ui::Prompts& prompts, F handler) {
    return [prompts = &prompts, handler](auto&&... args) -> void {
        guard(*prompts, [&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    };
}

} // namespace shell
