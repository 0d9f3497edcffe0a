/*
 * Pins the conversions between JSON trees, record lists, dictionaries and textures, mostly by
 * comparing the exact text a result prints. The small record type used here writes one number to
 * JSON and takes its id from the name it is loaded under, so a test can tell where a record came
 * from. Convert and Set calls are tried side by side because they differ on null input and on
 * whether the record itself or plain JSON ends up in the result. Merging and fusing are covered
 * for both JSON trees and maps, whose rules for a repeated key are opposite.
 */
#include "sdk/data/JSONExtensions.h"

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/Texture2D.h"
#include "engine/core/Vector3.h"
#include "platform/crypto/Base64.h"
#include "sdk/data/DictionnaryExtensions.h"

using namespace sdk;
using platform::JsonNode;

namespace {

struct Item : platform::JsonRecord {
  std::string id;
  int size = 0;
  JsonNode ToJSON() const override {
    JsonNode json;
    json.Set("size", size);
    return json;
  }

 protected:
  // The id comes from the caller, as "d" for the entry stored under "d". ToJSON leaves it out, so
  // a printed record shows its size alone.
  void Load(const JsonNode& json, const std::string& recordId) override {
    id = recordId;
    size = json["size"].AsInt();
  }
};

TEST(JSONExtensionsTest, ConvertIntoListReplacesElementsWithTheNewRecords) {
  // Absent and empty stay apart: a default-made node gives no list at all, while an empty array
  // gives a list without elements.
  JsonNode absent;
  EXPECT_FALSE(JSONExtensions::ConvertIntoList<Item>(absent));
  JsonNode empty = JsonNode::Array();
  EXPECT_TRUE(JSONExtensions::ConvertIntoList<Item>(empty)->empty());

  JsonNode array = JsonNode::Parse(R"([{"size":1},{"size":2},5])");
  auto items = JSONExtensions::ConvertIntoList<Item>(array);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[1]->size, 2);
  EXPECT_EQ((*items)[2]->size, 0);  // not an object: made empty
  // Shared pointers compare by address, so the equality below holds only if the array now contains
  // the very records that ConvertIntoList made. Equal copies would fail it.
  auto again = JSONExtensions::SetIntoList<Item>(array);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], (*items)[0]);
  // The conversion changed its input: the 5 now prints as the empty record that took its place.
  EXPECT_EQ(array.ToString(), R"([{"size":1},{"size":2},{"size":0}])");
}

TEST(JSONExtensionsTest, ListsToJsonArrays) {
  // A null list gives an empty array from Convert but a null node from Set.
  EXPECT_EQ(JSONExtensions::ConvertIntoJSONArray<Item>(nullptr).ToString(), "[]");
  EXPECT_TRUE(JSONExtensions::SetIntoJSONArray<Item>(nullptr).IsNull());
  auto item = std::make_shared<Item>();
  item->size = 3;
  // The null entry is dropped, not written as null: two entries go in and one comes out.
  std::vector<std::shared_ptr<Item>> list{item, nullptr};
  EXPECT_EQ(JSONExtensions::ConvertIntoJSONArray(&list).ToString(), R"([{"size":3}])");
  // Set stores the record itself in the node, so AsRecord gives back the same pointer.
  EXPECT_EQ(JSONExtensions::SetIntoJSONArray(&list)[0].AsRecord<Item>(), item);
  EXPECT_EQ(JSONExtensions::ToJSONSecure<Item>(nullptr).ToString(), "{}");
}

TEST(JSONExtensionsTest, DictionariesFromObjects) {
  JsonNode object = JsonNode::Parse(R"({"a":[{"size":1}],"b":[],"c":5,"d":{"size":4}})");
  auto listed = JSONExtensions::ConvertIntoListedDictionary<Item>(object);
  // Only "a" survives here. "b" is an empty array, and "c" and "d" are not arrays.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed["a"][0]->size, 1);

  auto byName = JSONExtensions::ConvertIntoDictionary<Item>(object);
  // Here each of the four keys gets a record, even "c", whose value is a plain number.
  EXPECT_EQ(byName.size(), 4u);
  EXPECT_EQ(byName["d"]->id, "d");
  EXPECT_EQ(byName["d"]->size, 4);

  JsonNode live = JsonNode::Object();
  // "x" holds a live record and "y" a number. SetIntoDictionary collects the record already there
  // and makes none for the 3, hence a size of 1.
  live.Set("x", byName["d"]);
  live.Set("y", 3);
  EXPECT_EQ(JSONExtensions::SetIntoDictionary<Item>(live).size(), 1u);
}

TEST(JSONExtensionsTest, MergeAndFuse) {
  struct Case {
    const char* base;
    const char* other;
    // Decides who wins a clash. With false, x stays 1 and lists grow, so [1] and [2,3] give
    // [1,2,3]; with true, x becomes 2 and the list becomes [2,3]. Nested objects are merged key by
    // key either way, so "o" keeps p and gains q. Objects at the same place in two lists are
    // merged too, as the last row shows.
    bool replace;
    const char* expected;
  } cases[] = {
      {R"({"x":1,"o":{"p":1}})", R"({"x":2,"o":{"q":2}})", false, R"({"x":1,"o":{"p":1,"q":2}})"},
      {R"({"x":1,"o":{"p":1}})", R"({"x":2,"o":{"q":2}})", true, R"({"x":2,"o":{"p":1,"q":2}})"},
      {"[1]", "[2,3]", false, "[1,2,3]"},
      {"[1]", "[2,3]", true, "[2,3]"},
      {R"({"l":[1]})", R"({"l":[2]})", false, R"({"l":[1,2]})"},
      {R"({"l":[1]})", R"({"l":[2]})", true, R"({"l":[2]})"},
      {R"([{"a":1}])", R"([{"b":2}])", false, R"([{"a":1,"b":2}])"},
  };
  for (const auto& c : cases) {
    JsonNode base = JsonNode::Parse(c.base);
    EXPECT_EQ(JSONExtensions::Merge(base, JsonNode::Parse(c.other), c.replace).ToString(), c.expected)
        << c.base << " + " << c.other << " replace " << c.replace;
  }
  // An object and an array have no common form, so merging them throws instead of picking one.
  JsonNode object = JsonNode::Object();
  EXPECT_THROW(JSONExtensions::Merge(object, JsonNode::Array(), false), platform::JsonTypeError);

  // Later nodes win: b is 1 in the first and 2 in the second, and ends as 2.
  EXPECT_EQ(JSONExtensions::Fuse({JsonNode::Parse(R"({"a":1,"b":1})"), JsonNode::Parse(R"({"b":2,"c":3})")}).ToString(),
            R"({"a":1,"b":2,"c":3})");
}

TEST(DictionnaryExtensionsTest, ConvertToJsonKeepsValuesWithAJsonForm) {
  std::map<std::string, std::string> texts{{"a", "x"}, {"b", "5"}};
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(&texts).ToString(), R"({"a":"x","b":"5"})");
  std::map<std::string, engine::Vector3> vectors{{"v", {1, 2, 3}}};
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(&vectors).ToString(), "{}");
  // Six entries go in and four come out: the vector and the empty node are left out. The map
  // iterates in key order, which is why b comes first in the text.
  std::map<std::string, std::any> mixed{{"i", 3}, {"f", 1.5}, {"s", std::string("t")}, {"v", engine::Vector3{}},
                                        {"n", JsonNode()}, {"b", true}};
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(&mixed).ToString(), R"({"b":true,"f":1.5,"i":3,"s":"t"})");
  // A null map gives a null node, not an empty object. The cast gives the pointer a map type,
  // which a bare nullptr lacks.
  EXPECT_TRUE(DictionnaryExtensions::ConvertToJSON<int>(static_cast<const std::map<std::string, int>*>(nullptr)).IsNull());

  auto item = std::make_shared<Item>();
  std::map<std::string, std::vector<std::shared_ptr<Item>>> lists{{"k", {item}}};
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(&lists).ToString(), R"({"k":[{"size":0}]})");
}

TEST(DictionnaryExtensionsTest, FuseAddGetStringDeepClear) {
  std::map<std::string, int> first{{"a", 1}, {"b", 1}}, second{{"b", 2}, {"c", 3}};
  // The earlier map wins here, so b stays 1, unlike the JSON Fuse, where the later value replaces
  // it.
  auto fused = DictionnaryExtensions::Fuse<std::string, int>({first, second});
  EXPECT_EQ(fused, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 3}}));
  auto kept = first;
  DictionnaryExtensions::Add(kept, second, false);
  EXPECT_EQ(kept["b"], 1);
  DictionnaryExtensions::Add(kept, second, true);
  EXPECT_EQ(kept["b"], 2);
  EXPECT_FALSE((DictionnaryExtensions::GetString<std::string, int>(nullptr)));
  std::string text = *DictionnaryExtensions::GetString(&first);
  // Only the part from "> :" onward is compared, so the wording before it is free to change.
  EXPECT_NE(text.find("> :\nKey : a - Value : 1\nKey : b - Value : 1"), std::string::npos) << text;
  std::map<std::string, std::vector<int>> lists{{"k", {1, 2}}};
  DictionnaryExtensions::DeepClear(lists);
  EXPECT_TRUE(lists["k"].empty());
  EXPECT_EQ(lists.size(), 1u);
}

TEST(JSONExtensionsTest, TextureRoundTripsThroughJSONText) {
  // Unequal sides reveal a swap of width and height, and two pixels with different channel values
  // reveal mixed-up rows, colours or alpha.
  engine::Texture2D texture(2, 3);
  texture.SetPixel(0, 0, {255, 128, 0, 255});
  texture.SetPixel(1, 2, {1, 2, 3, 4});

  // Going through text makes sure the loader gets nothing but what is printed.
  const JsonNode json = JsonNode::Parse(JSONExtensions::ConvertToJSON(texture).ToString());
  EXPECT_EQ(json["width"].AsInt(), 2);
  EXPECT_EQ(json["height"].AsInt(), 3);
  EXPECT_EQ(platform::Base64::Decode(json["texture"].AsString()), texture.EncodeToPNG());

  auto loaded = JSONExtensions::ConvertToTexture2D(json);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width(), 2);
  EXPECT_EQ(loaded->height(), 3);
  EXPECT_EQ(loaded->pixels(), texture.pixels());
}

TEST(JSONExtensionsTest, TextureFromBadJSONIsAbsent) {
  // A valid image, so the rows that use it can fail only because of their width or height.
  const std::string png = JSONExtensions::ConvertToJSON(engine::Texture2D(1, 1))["texture"].AsString();
  const std::string notAnImage = platform::Base64::Encode(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
  const std::string cases[] = {
      R"({"width":1,"height":1,"texture":")" + notAnImage + R"("})",
      R"({"width":1,"height":1,"texture":"not base64!"})",
      R"({"width":1,"height":1,"texture":""})",
      R"({"width":1,"height":1})",
      R"({"height":1,"texture":")" + png + R"("})",
      R"({"width":"1","height":1,"texture":")" + png + R"("})",
      R"({"width":1,"height":0,"texture":")" + png + R"("})",
      R"({"width":1,"height":100000000,"texture":")" + png + R"("})",
      R"({"width":1,"height":1,"texture":5})",
      R"([1,2])",
      R"(null)",
  };
  for (const auto& text : cases) EXPECT_FALSE(JSONExtensions::ConvertToTexture2D(JsonNode::Parse(text))) << text;
}

// The declared size does not make a texture of that size first: the image
// brings its own.
TEST(JSONExtensionsTest, TextureOfADeclaredGigabyteLoadsTheImageItHolds) {
  std::ifstream in(FOOTBALL_SOURCE_DIR "/fuzz/regressions/texture/texture-json-declared-1gib.bin", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened reads as empty text, and substr(1) would then throw. Stopping
  // here gives a clearer failure.
  ASSERT_FALSE(text.empty());
  const JsonNode json = JsonNode::Parse(text.substr(1));  // after the fuzz target's form byte
  ASSERT_EQ(json["width"].AsInt(), engine::Texture2D::MaxSize);
  auto loaded = JSONExtensions::ConvertToTexture2D(json);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width(), 8);
  EXPECT_EQ(loaded->height(), 6);
}

}  // namespace
