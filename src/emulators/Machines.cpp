/*
 * Maps text that names a Spectrum model to one fixed table of catalogue names and Fuse `--machine`
 * values, matched after trimming and in any letter case. It also turns a file name's machine flags
 * and an SGD memory code into catalogue names, and picks one machine from ordered clues.
 * machineIndex is the single table lookup: machineName and fuseMachine call it directly, and
 * flagMachine and chooseMachine reach it through machineName.
 */
#include "emulators/Machines.h"

#include <QHash>

namespace emulators {

namespace {
struct Machine {
    const char* name;
    const char* fuse;
};
// In the order of machineNames().
const Machine kMachines[] = {
    {"16K", "16"},     {"48K", "48"},   {"128K", "128"},          {"+2", "plus2"},
    {"+2A", "plus2a"}, {"+3", "plus3"}, {"Pentagon", "pentagon"},
};

// Linear search of kMachines that returns the first matching index, or -1 when nothing matches;
// "48k " and "48K" both give 1.
int machineIndex(const QString& text) {
    const QString t = text.trimmed();
    for (int i = 0; i < int(std::size(kMachines)); ++i)
        if (t.compare(QLatin1String(kMachines[i].name), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// One machine of a flag: "48K", "+2A", "Pentagon" or "Pentagon 128K" (any Pentagon is one).
QString flagMachine(const QString& part) {
    const QString p = part.trimmed();
    // "Pentagon 128K" has no row of its own, so any part starting with Pentagon collapses to the
    // one Pentagon row; other text goes through machineName, so an unknown part gives an empty
    // string.
    if (p.startsWith(QLatin1String("Pentagon"), Qt::CaseInsensitive))
        return QStringLiteral("Pentagon");
    return machineName(p);
}
} // namespace

const QStringList& machineNames() {
    // Built once on first use from kMachines, so the list keeps the table's order.
    static const QStringList names = [] {
        QStringList out;
        for (const Machine& m : kMachines)
            out << QLatin1String(m.name);
        return out;
    }();
    return names;
}

QString machineName(const QString& text) {
    const int i = machineIndex(text);
    return i < 0 ? QString() : QLatin1String(kMachines[i].name);
}

QString fuseMachine(const QString& machine) {
    const int i = machineIndex(machine);
    return i < 0 ? QString() : QLatin1String(kMachines[i].fuse);
}

QString machineFromFlags(const QStringList& flags) {
    // The Sinclair line, smallest first; the others in the order the flags name them.
    static const QStringList line{QStringLiteral("16K"), QStringLiteral("48K"),
                                  QStringLiteral("128K")};
    int largest = -1;
    QString other;
    for (const QString& flag : flags) {
        // A combined flag such as "48K-128K" is split on '-' and each part is judged alone.
        for (const QString& part : flag.split(QLatin1Char('-'))) {
            const QString machine = flagMachine(part);
            const int rank = line.indexOf(machine);
            // Any Sinclair-line part beats every other machine: {"48K-128K"} gives ranks 1 and 2,
            // so "128K"; {"+3", "48K"} gives "48K". An unknown part yields an empty machine, which
            // leaves `other` empty, so it never claims the other slot.
            if (rank >= 0)
                largest = std::max(largest, rank);
            else if (other.isEmpty())
                other = machine;
        }
    }
    return largest >= 0 ? line[largest] : other;
}

QString sgdMachine(const QString& code) {
    static const QHash<QString, QString> codes{
        {QStringLiteral("16"), QStringLiteral("16K")},
        {QStringLiteral("48"), QStringLiteral("48K")},
        {QStringLiteral("128"), QStringLiteral("128K")},
        {QStringLiteral("+2"), QStringLiteral("+2")},
        {QStringLiteral("+3"), QStringLiteral("+3")},
        {QStringLiteral("Pen"), QStringLiteral("Pentagon")},
    };
    // Exact, case-sensitive key after trimming: "pen" or "+2A" give an empty string.
    return codes.value(code.trimmed());
}

QString chooseMachine(const MachineClues& clues) {
    // Clues are tried in this fixed order. Each goes through machineName, so a clue the table does
    // not know, such as a header reading "Spectrum", is passed over for the next.
    for (const QString* clue :
         {&clues.header, &clues.file, &clues.game, &clues.sgd, &clues.nameFlags}) {
        const QString machine = machineName(*clue);
        if (!machine.isEmpty()) return machine;
    }
    return {};
}

} // namespace emulators
