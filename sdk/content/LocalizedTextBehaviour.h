#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "sdk/console/TextForm.h"
#include "sdk/content/TEXTCASE_TYPE.h"

namespace sdk {

// Shows the translation of LocalizedKey, in the device's language, on the
// Text of its object: from its first frame on, and again whenever its value
// changes. With UsesEndedValue, "{0}" in the translation stands for the value.
class LocalizedTextBehaviour : public engine::Component {
 public:
  const std::string& EndedValue() const { return _endedValue; }
  void SetEndedValue(std::string value);
  template <class T>
  void SetValue(const T& value) {
    SetEndedValue(ToText(value));
  }
  void UpdateText();

  // Upper or lower case of UTF-8 text, for the Latin letters (ASCII, Latin-1
  // and Latin Extended-A); other characters stay as they are.
  static std::string ChangeCase(const std::string& text, TEXTCASE_TYPE caseType);
  // Every "{0}" of `format` replaced by `value`.
  static std::string Format(const std::string& format, const std::string& value);

  void OnStart() override;

  std::string LocalizedKey;
  TEXTCASE_TYPE CaseType = TEXTCASE_TYPE::ORIGINAL_CASE;
  bool UsesEndedValue = false;
  std::string DefaultValue;
  std::string TextMeshSortingLayer;

  static void Register();

 private:
  std::string _endedValue;
  engine::Ref<engine::Text> _text;
};

}  // namespace sdk
