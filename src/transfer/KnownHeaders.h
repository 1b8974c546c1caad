#pragma once

#include <QString>

#include "transfer/CsvImport.h"

namespace transfer {

/// A mapping worked out from a file before the user sees it: from the header names that other
/// address books write, or from the layout of our own export.
struct MappingGuess {
    /// Whether the first line is a header line (the header box is ticked).
    bool header = false;
    ImportMapping mapping;
    /// Whether anything was mapped at all; when not, the boxes stay empty.
    bool found() const { return mapsNameAddressOrReading(mapping); }
};

/// The field a header cell names, as a mapping box (0 name, 1 address, 2 reading, 3 a group), and
/// how good a choice it is: a lower rank wins when two cells name the same field ("Display Name"
/// before "First Name"). Rank -1: a header this program does not know.
struct HeaderMeaning {
    int box = -1;
    int rank = -1;
};
/// Case, width, spaces, "-", "_" and "." do not count, and one pair of quotes around the cell is
/// ignored, so "E-mail Address", "\"E-mail Address\"" and "ＥＭＡＩＬ　ａｄｄｒｅｓｓ" are one name.
HeaderMeaning headerMeaning(const QString& cell);

/// The mapping for file:
/// - when the first line's cells name a name, address or reading column that other programs write,
///   the first line is the header and every column it names is mapped, the group columns in file
///   order to groups 0 to 9;
/// - otherwise, when the file is laid out as our own export (no header, every line of at least four
///   cells, an e-mail address in the second cell), cells 0 to 2 are the name, address and reading
///   and every further column of the file, also those only longer lines reach, is a group;
/// - otherwise nothing is mapped.
MappingGuess guessMapping(const CsvFacts& facts);
/// The same for a file read whole.
MappingGuess guessMapping(const CsvFile& file);
/// Adds a line's cells to the facts a mapping is guessed from: one line more, the first line, the
/// widest, and the shape our own export has.
void addGuessedLine(CsvFacts& facts, const QStringList& cells);

}  // namespace transfer
