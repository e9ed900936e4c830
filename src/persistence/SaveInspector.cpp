/*
 * A command line front end that lists, reads and sets single values in the save store, with the
 * conversion of values to and from text. The short runSaveInspector overloads fill in the standard
 * streams and the real file system; the longest one does the work. It checks the arguments and the
 * new value before it opens the store, then runs one command. Damaged files can still be listed
 * and queried, but set refuses to change them. The exit status is 0 for success, 1 for trouble
 * with the file or key and 2 for bad arguments.
 */
#include "persistence/SaveInspector.h"

#include <charconv>
#include <iostream>
#include <vector>

#include "engine/runner/Runner.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

using persistence::SaveValue;
using persistence::SaveValueType;

namespace persistence {
namespace {

// to_chars ignores the locale and writes the shortest text that reads back as the same value, so
// the float 0.1 prints as 0.1. If it failed, nothing would be appended.
template <class T>
void appendNumber(std::string& out, T value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, ec == std::errc() ? end : buf);
}

// Spaces around the number are dropped, but the rest must be used up entirely: " 12 " gives 12,
// while "12x", "+5" and an empty text give nothing. Values outside T's range fail too, such as
// 3000000000 for int32_t.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty text is an empty list, not an error. A missing item is one: "1,,2" and "1," fail because
// parseNumber rejects the empty piece.
template <class T>
std::optional<std::vector<T>> parseList(std::string_view text) {
  std::vector<T> items;
  if (text.empty()) return items;
  while (true) {
    size_t comma = text.find(',');
    // Without a further comma this takes the rest of the text, since substr clips npos. "1, 2"
    // yields 1, then " 2", whose space parseNumber drops.
    std::optional<T> item = parseNumber<T>(text.substr(0, comma));
    if (!item) return std::nullopt;
    items.push_back(*item);
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

// An empty list gives empty text, which parseList turns back into an empty list.
template <class T>
std::string formatList(const std::vector<T>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) s += ',';
    appendNumber(s, items[i]);
  }
  return s;
}

}  // namespace

// Strings come out as they are, without quotes or escapes, so parseSaveValue with the same type
// takes the text back unchanged.
std::string formatSaveValue(const SaveValue& value) {
  std::string s;
  switch (typeOf(value)) {
    case SaveValueType::Bool: return std::get<bool>(value) ? "true" : "false";
    case SaveValueType::Int: appendNumber(s, std::get<int32_t>(value)); return s;
    case SaveValueType::Long: appendNumber(s, std::get<int64_t>(value)); return s;
    case SaveValueType::Float: appendNumber(s, std::get<float>(value)); return s;
    case SaveValueType::String: return std::get<std::string>(value);
    case SaveValueType::Floats: return formatList(std::get<std::vector<float>>(value));
    case SaveValueType::Ints: return formatList(std::get<std::vector<int32_t>>(value));
  }
  return s;
}

// Booleans must match exactly, without the surrounding spaces that numbers may have. A string
// accepts every text, the empty one included.
std::optional<SaveValue> parseSaveValue(SaveValueType type, std::string_view text) {
  switch (type) {
    case SaveValueType::Bool:
      if (text == "true") return SaveValue(true);
      if (text == "false") return SaveValue(false);
      return std::nullopt;
    case SaveValueType::Int:
      if (auto v = parseNumber<int32_t>(text)) return SaveValue(*v);
      return std::nullopt;
    case SaveValueType::Long:
      if (auto v = parseNumber<int64_t>(text)) return SaveValue(*v);
      return std::nullopt;
    case SaveValueType::Float:
      if (auto v = parseNumber<float>(text)) return SaveValue(*v);
      return std::nullopt;
    case SaveValueType::String: return SaveValue(std::string(text));
    case SaveValueType::Floats:
      if (auto v = parseList<float>(text)) return SaveValue(std::move(*v));
      return std::nullopt;
    case SaveValueType::Ints:
      if (auto v = parseList<int32_t>(text)) return SaveValue(std::move(*v));
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace persistence

namespace {

constexpr const char* USAGE =
    "usage: quork save list [--data-dir DIR]\n"
    "       quork save get KEY [--data-dir DIR]\n"
    "       quork save set KEY TYPE VALUE [--retype] [--data-dir DIR]\n"
    "TYPE is one of bool, int, long, float, string, floats, ints; lists are comma-separated.\n"
    "set keeps the type a key holds; --retype replaces a value of another type (to mend a key that holds\n"
    "a type the game does not read there).\n"
    "DIR defaults to $XDG_DATA_HOME/quork, else ~/.local/share/quork.\n";

// Returns the exit status for bad arguments, so that a caller can report and return in one
// statement.
int badArguments(std::ostream& err, const std::string& message) {
  err << "quork save: " << message << " (quork save --help shows the usage)\n";
  return 2;
}

std::string line(const std::string& key, const ZRSaveData::SaveInfo& info) {
  return key + "\t" + std::string(persistence::typeName(info.data)) + "\t" + persistence::formatSaveValue(info.data);
}

// Meant for a store whose read status is not complete; any end other than Unreadable is worded as
// damage.
std::string damage(const ZRSaveData& store) {
  const ZRSaveData::ReadStatus& status = store.readStatus();
  std::string what = status.end == persistence::ReadEnd::Unreadable ? "cannot be read" : "is damaged";
  return "the save file " + store.getPathToSavefile() + " " + what + ": " + status.error + " (" +
         std::to_string(status.decodedLength) + " of " + std::to_string(status.fileSize) + " bytes decoded)";
}

}  // namespace

int runSaveInspector(int argc, char** argv) { return runSaveInspector(argc, argv, std::cout, std::cerr); }

int runSaveInspector(int argc, char** argv, std::ostream& out, std::ostream& err) {
  auto fs = persistence::posixSaveFileSystem();
  return runSaveInspector(argc, argv, out, err, *fs);
}

// The store works on `files` through a pointer that does not own it, so `files` has to outlive the
// call. The return value is the exit status.
int runSaveInspector(int argc, char** argv, std::ostream& out, std::ostream& err, persistence::SaveFileSystem& files) {
  std::vector<std::string> args;
  std::optional<std::string> dataDir;
  bool retype = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Everything after "--" is positional, which allows keys and values that start with two
    // dashes. A negative number such as -5 does not need it, because a single dash marks an option
    // only in "-h".
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--data-dir") {
      if (i + 1 >= argc) return badArguments(err, "--data-dir needs a directory");
      dataDir = argv[++i];
    } else if (!optionsEnded && arg.starts_with("--data-dir=")) {
      // 11 is the length of "--data-dir=". An empty rest is caught by the check after the loop.
      dataDir = arg.substr(11);
    } else if (!optionsEnded && arg == "--retype") {
      retype = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      out << USAGE;
      return 0;
    } else if (!optionsEnded && arg.starts_with("--")) {
      return badArguments(err, "unknown option " + arg);
    } else {
      args.push_back(std::move(arg));
    }
  }
  if (args.empty()) return badArguments(err, "a command is needed");
  const std::string& command = args[0];
  // The counts include the command word itself: set, KEY, TYPE and VALUE make 4. Zero stands for
  // an unknown command.
  size_t wanted = command == "list" ? 1 : command == "get" ? 2 : command == "set" ? 4 : 0;
  if (wanted == 0) return badArguments(err, "unknown command " + command);
  if (args.size() != wanted) return badArguments(err, "wrong number of arguments for " + command);
  if (dataDir && dataDir->empty()) return badArguments(err, "--data-dir needs a directory");
  if (retype && command != "set") return badArguments(err, "--retype belongs to set");

  // The value is parsed before the store is opened, so a mistyped one never reaches the file.
  std::optional<SaveValue> newValue;
  if (command == "set") {
    if (args[1].empty()) return badArguments(err, "a key cannot be empty");
    // The loop uses unsigned char because the UTF-8 bytes from 0x80 up would be negative in a
    // signed char and fall below 0x20. Tabs and newlines are refused because the output separates
    // its fields and lines with them.
    for (unsigned char c : args[1]) {
      if (c < 0x20 || c == 0x7f) return badArguments(err, "a key cannot hold control characters");
    }
    SaveValueType type;
    if (!persistence::parseTypeName(args[2], type)) return badArguments(err, "unknown type " + args[2]);
    newValue = persistence::parseSaveValue(type, args[3]);
    if (!newValue) return badArguments(err, "\"" + args[3] + "\" is not a valid " + args[2]);
    // A key with a type known to the game accepts only that type, even with --retype. Keys that
    // SaveKeys does not know may take any type.
    std::optional<SaveValueType> keyType = SaveKeys::typeOfKey(args[1]);
    if (keyType && *keyType != type) {
      return badArguments(err, "the game stores " + std::string(persistence::typeName(*keyType)) + " under " + args[1] +
                                   ", not " + args[2]);
    }
  }

  if (!dataDir) dataDir = engine::defaultDataDir();
  // The store shares the file system without owning it.
  std::shared_ptr<persistence::SaveFileSystem> fs(std::shared_ptr<void>(), &files);
  ZRSaveData store(*dataDir, "", fs);
  // Only list and get stop when there is no file; set goes on without one. The same absence is a
  // failure for get, which asked for a certain key, but a valid empty result for list.
  if (command != "set" && !fs->stat(store.getPathToSavefile())) {
    if (command == "get") {
      err << "quork save: " << args[1] << " is not in " << store.getPathToSavefile() << " (there is no file)\n";
      return 1;
    }
    // nothing saved yet is an empty list, said once so that a wrong folder does not pass for it
    err << "quork save: there is no save file at " << store.getPathToSavefile() << " (nothing is saved there yet)\n";
    return 0;
  }
  if (command == "set") {
    store.open();
  } else {
    store.openForReading();
  }
  int status = 0;
  if (command == "list") {
    store.forEachValue(
        [&](const std::string& key, const ZRSaveData::SaveInfo& info) { out << line(key, info) << "\n"; });
    // The readable keys are already printed by now; status 1 tells a script that the list is not
    // complete.
    if (!store.readStatus().complete()) {
      err << "quork save: " << damage(store) << "; only the keys that could be read are listed\n";
      status = 1;
    }
  } else if (command == "get") {
    // A value that was found is printed even from a damaged file. The damage is reported after
    // either outcome, since a key that seems to be missing may lie in the unreadable part.
    if (const ZRSaveData::SaveInfo* info = store.info(args[1])) {
      out << line(args[1], *info) << "\n";
    } else {
      err << "quork save: " << args[1] << " is not in " << store.getPathToSavefile() << "\n";
      status = 1;
    }
    if (!store.readStatus().complete()) {
      err << "quork save: " << damage(store) << "\n";
      status = 1;
    }
  } else {
    // Damage is checked first, before anything is changed. Then the type already stored under the
    // key counts: if it holds a long and the new value is an int, the variant indexes differ and
    // set stops with status 2 unless --retype was given.
    if (!store.readStatus().complete()) {
      err << "quork save: " << damage(store) << "; nothing was changed\n";
      status = 1;
    } else if (const ZRSaveData::SaveInfo* info = store.info(args[1]);
               info && info->data.index() != newValue->index() && !retype) {
      status = badArguments(err, args[1] + " holds " + std::string(persistence::typeName(info->data)) + ", not " +
                                     args[2] + " (--retype replaces it)");
    } else {
      // saveValue alone does not finish the command; the status stays 0 only if writeDataToDisk
      // reports success as well.
      store.saveValue(args[1], std::move(*newValue));
      if (!store.writeDataToDisk()) {
        err << "quork save: the save file " << store.getPathToSavefile() << " could not be written\n";
        status = 1;
      }
    }
  }
  // The branches above set `status` instead of returning, so that the opened store gets this call
  // whatever the outcome of the command.
  store.onDestroyed();
  return status;
}
