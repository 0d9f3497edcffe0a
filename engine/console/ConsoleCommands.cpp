/*
 * Holds the declared console commands in one process-wide list and answers lookups on it. Declare
 * wraps a class in an entry and hands it to Add, which checks the name through Find before storing
 * it; All and Find then give out pointers into the list.
 */
#include "engine/console/ConsoleCommands.h"

#include <algorithm>

namespace engine {

std::string ConsoleCommandDeclaration::category() const {
  size_t slash = name.find('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string ConsoleCommandDeclaration::title() const {
  size_t slash = name.find('/');
  // Only the first slash splits, so "A/B/C" has category "A" and title "B/C".
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::deque<ConsoleCommands::Entry>& ConsoleCommands::Entries() {
  // Built on the first call, so a declaration made during static initialisation finds a ready
  // list.
  static std::deque<Entry> entries;
  return entries;
}

void ConsoleCommands::Add(Entry entry) {
  if (entry.declaration.name.empty()) throw std::logic_error("a console command needs a name");
  if (const Entry* known = Find(entry.declaration.name)) {
    if (*known->type != *entry.type) throw std::logic_error("console command declared twice: " + entry.declaration.name);
    // A repeat of the same class keeps the first entry, with its description and order.
    return;
  }
  Entries().push_back(std::move(entry));
}

std::vector<const ConsoleCommands::Entry*> ConsoleCommands::All() {
  std::vector<const Entry*> all;
  for (const auto& entry : Entries()) all.push_back(&entry);
  std::stable_sort(all.begin(), all.end(), [](const Entry* a, const Entry* b) {
    if (a->declaration.order != b->declaration.order) return a->declaration.order < b->declaration.order;
    return a->declaration.name < b->declaration.name;
  });
  return all;
}

const ConsoleCommands::Entry* ConsoleCommands::Find(std::string_view name) {
  for (const auto& entry : Entries()) {
    if (entry.declaration.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace engine
