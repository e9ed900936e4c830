#pragma once
// The save inspector behind `quork save`: lists, reads and sets keys of a save file from the command
// line.
//   quork save list              [--data-dir DIR]   one line per key: KEY<TAB>TYPE<TAB>VALUE, file order
//   quork save get KEY           [--data-dir DIR]   the key's line
//   quork save set KEY TYPE VALUE [--retype] [--data-dir DIR]
//                                TYPE: bool int long float string floats ints; set keeps the type the
//                                key holds unless --retype asks to replace a value of another type
// Lists are comma-separated ("7,-3,12"); floats print in their shortest round-trip form. The data
// directory defaults to $XDG_DATA_HOME/quork, else ~/.local/share/quork.
// Exit codes: 0 ok, 1 a damaged or unreadable file or a missing key, 2 bad arguments.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/SaveValue.h"

// argv starts at "save".
int runSaveInspector(int argc, char** argv);
int runSaveInspector(int argc, char** argv, std::ostream& out, std::ostream& err);
namespace persistence {
class SaveFileSystem;
}
// `list` and `get` only ever read through `fs`; `set` writes.
int runSaveInspector(int argc, char** argv, std::ostream& out, std::ostream& err, persistence::SaveFileSystem& fs);

namespace persistence {

// The inspector's text forms of values.
std::string formatSaveValue(const SaveValue& value);
std::optional<SaveValue> parseSaveValue(SaveValueType type, std::string_view text);

}  // namespace persistence
