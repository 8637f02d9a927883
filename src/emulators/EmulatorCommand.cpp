/*
 * Turns an emulator's argument template into the argument list for one start. emulatorArguments
 * uses a default template when the stored one is blank and splits the template with
 * QProcess::splitCommand. It runs expand on each piece to put in the file and machine, drops
 * machine arguments while the machine is unknown, and appends the file when no piece named it.
 */
#include "emulators/EmulatorCommand.h"

#include "emulators/Machines.h"

#include <QFileInfo>
#include <QProcess>

namespace emulators {

namespace {
// hasFile and needsMachine record which placeholders a piece held, so the caller can drop the
// piece or skip appending the file.
struct Expanded {
    QString text;
    bool hasFile = false;
    bool needsMachine = false;
};

Expanded expand(const QString& argument, const QString& file, const QString& machine) {
    Expanded out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument[i];
        // A "%" at the very end has no next character, so it falls to the last branch and stays as
        // text: "50%" expands to "50%".
        const QChar next = i + 1 < argument.size() ? argument[i + 1] : QChar();
        if (c != QLatin1Char('%')) {
            out.text += c;
        } else if (next == QLatin1Char('f')) {
            out.text += file;
            out.hasFile = true;
            ++i;
        } else if (next == QLatin1Char('m')) {
            out.text += machine;
            out.needsMachine = true;
            ++i;
        } else if (next == QLatin1Char('%')) {
            out.text += QLatin1Char('%');
            ++i;
        } else {
            out.text += c; // any other "%" is the user's own text
        }
    }
    return out;
}
} // namespace

bool isFuse(const QString& program) {
    const QString name = QFileInfo(program.trimmed()).fileName();
    return name == QLatin1String("fuse") || name.startsWith(QLatin1String("fuse-"));
}

QString emulatorArgsColumn(int code) {
    static const char* const columns[] = {"z80_emu_args",      "vbspec_emu_args",
                                          "warajevo_emu_args", "real_spectrum_emu_args",
                                          "zx32_emu_args",     "speculator_emu_args"};
    if (code < 1 || code > 6) return {};
    return QLatin1String(columns[code - 1]);
}

QStringList emulatorArguments(const QString& program, const QString& argTemplate,
                              const QString& file, const QString& machine) {
    const bool fuse = isFuse(program);
    QString pattern = argTemplate.trimmed();
    if (pattern.isEmpty())
        pattern = fuse ? QStringLiteral("--machine %m %f") : QStringLiteral("%f");
    // An empty machineText means the machine is unknown, and it is what drives the dropping of
    // "%m" arguments below.
    const QString machineText = fuse ? fuseMachine(machine) : machineName(machine);

    // Split before anything is put in, so what goes in never becomes two arguments.
    QStringList out;
    bool fileGiven = false;
    bool lastIsOption = false; // the last argument kept is an option of the template's own
    for (const QString& part : QProcess::splitCommand(pattern)) {
        const Expanded arg = expand(part, file, machineText);
        if (arg.needsMachine && machineText.isEmpty()) {
            // "--machine %m" without a machine: the option goes with its missing value.
            if (lastIsOption && part == QLatin1String("%m")) out.removeLast();
            lastIsOption = false;
            continue;
        }
        fileGiven = fileGiven || arg.hasFile;
        // A piece counts as an option only when it starts with "-", has no "=" and nothing in it
        // was expanded: "--machine" does, "--machine=%m" and "-%f" do not.
        lastIsOption = !arg.hasFile && arg.text == part && part.startsWith(QLatin1Char('-')) &&
                       !part.contains(QLatin1Char('='));
        out << arg.text;
    }
    // E.g. template "-fast" with file "/g/a.tap" gives ["-fast", "/g/a.tap"].
    if (!fileGiven) out << file;
    return out;
}

} // namespace emulators
