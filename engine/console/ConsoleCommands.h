#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/console/ConsoleCommand.h"

namespace engine {

// What a command is listed under: `name` is "Category/Title".
struct ConsoleCommandDeclaration {
  std::string name;
  std::string description;
  int order = 0;

  std::string category() const;  // before the first "/"; empty without one
  std::string title() const;      // after it
};

// Every declared console command, filled by explicit registration beside the
// commands (as the type registry is). Declaring a name again is a no-op when
// it is the same class, else a std::logic_error.
class ConsoleCommands {
 public:
  struct Entry {
    ConsoleCommandDeclaration declaration;
    const std::type_info* type;
    std::function<std::unique_ptr<ConsoleCommand>()> factory;
  };

  template <class T>
  static void Declare(ConsoleCommandDeclaration declaration) {
    static_assert(std::is_base_of_v<ConsoleCommand, T>);
    Add(Entry{std::move(declaration), &typeid(T), [] { return std::unique_ptr<ConsoleCommand>(new T()); }});
  }

  // By order, then by name.
  static std::vector<const Entry*> All();
  static const Entry* Find(std::string_view name);

 private:
  static void Add(Entry entry);
  static std::deque<Entry>& Entries();  // a deque: entries never move
};

}  // namespace engine
