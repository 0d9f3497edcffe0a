#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device's local preference store: 32-bit integers, 32-bit floats and
// strings under string keys, held in memory and written to one SQLite file in
// the data folder by Flush(), all pending changes in one transaction. A process
// killed at any moment keeps exactly what was last flushed.
//
// One store per process. Open() picks the folder; the first use without it
// opens DefaultFolder(). A file whose preference table cannot be read and
// written, or that is another program's, is moved aside with an error line
// and a fresh store starts in its place; other tables and views beside the
// table are left alone. A value of a type the store does not write (a blob, an
// integer beyond 32 bits) reads as another type and is kept until written
// again. When the folder cannot be used at all the store keeps its values for
// the run only.
//
// Safe to call from any thread (one lock guards the store).
class PreferenceStore {
 public:
  // $XDG_DATA_HOME/football, else ~/.local/share/football.
  static std::filesystem::path DefaultFolder();
  // The store's file in `folder`.
  static std::filesystem::path FilePath(const std::filesystem::path& folder);

  // Flushes and closes an open store, then opens the one in `folder`,
  // creating the folder when needed. NewerPreferenceStoreError, with the file
  // left alone and values kept for the run only, when a newer version of the
  // game wrote it.
  static void Open(const std::filesystem::path& folder);
  // Flushes and closes. The next use opens the default folder again.
  static void Close();
  // The folder of the store in use (opening the default one when none is).
  static std::filesystem::path Folder();

  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  // The stored value, or `defaultValue` when the key is absent or holds a
  // value of another type.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  // The stored value as text whatever its type (a float in its shortest
  // exact form), or nothing when the key is absent.
  static std::optional<std::string> GetText(std::string_view key);

  // What a key holds: Bytes is a blob another writer left (GetText gives it
  // in hexadecimal); an integer beyond 32 bits reads as a String of its digits.
  enum class Type { Int, Float, String, Bytes };
  static std::optional<Type> GetType(std::string_view key);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  // Writes every change since the last flush. A failed write is logged and
  // its changes stay pending for the next flush. Close() (and so Open()) goes
  // on trying a flush another connection blocks for a few seconds before it
  // says the changes are lost.
  static void Flush();

  // Why changes are not reaching the store file (the folder cannot hold one,
  // the file is read-only, the last flush failed), or empty while they are.
  static std::string SaveProblem();

  // Whether a change has waited at least `age` for a store file to take it
  // (after a failed write, `age` counts from that attempt). The frame loop
  // flushes on this, so a killed process loses at most about that much.
  static bool HasChangesOlderThan(std::chrono::milliseconds age);
};

}  // namespace engine
