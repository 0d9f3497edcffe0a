/*
 * Pins down how JSON text, nodes, live records and the engine's Json type turn into one another.
 * Text is parsed into a node tree, read through accessors that fall back to a default, changed
 * through references into the tree and printed again, often compared as a whole string. Reads of
 * absent members are harmless, while writes to the wrong kind of node throw and leave the tree as
 * it was. Several tests run the same text through JsonNode and ParseJson, because both must keep
 * member order and refuse the same bad input. Player stands for an application record that can
 * live inside a node.
 */
#include "platform/json/JsonNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "platform/json/JsonRecord.h"

namespace platform {
namespace {

// A small record: Init hands the JSON to Load, and printing goes through ToJSON. The id comes from
// outside the JSON and is not written back.
struct Player : JsonRecord {
  std::string id;
  std::string name;
  int level = 0;

  JsonNode ToJSON() const override {
    JsonNode json;
    json.Set("name", name);
    json.Set("level", level);
    return json;
  }

 protected:
  void Load(const JsonNode& json, const std::string& recordId) override {
    // Each field is assigned on every load, so a reused record keeps nothing from an earlier one.
    id = recordId;
    name = json["name"].AsString();
    level = json["level"].AsInt();
  }
};

// The names are out of alphabetical order on purpose, so a sorting container would fail. White
// space around the document is accepted and not printed.
TEST(JsonNodeTest, ParseKeepsMemberOrderAndPrintsCompact) {
  const std::string text = R"({"zeta":1,"alpha":[true,null,"x",1.5,-7],"mid":{"b":{},"a":[]}})";
  JsonNode node = JsonNode::Parse("  " + text + "\n");
  EXPECT_EQ(node.ToString(), text);
  EXPECT_EQ(node.members().front().first, "zeta");
  EXPECT_EQ(node["alpha"][4].AsInt(), -7);
  EXPECT_EQ(node["alpha"].Count(), 5u);
}

// A read never throws: a missing member, a wrong kind or a number that does not fit gives the
// caller's default, or zero or empty when none is passed.
TEST(JsonNodeTest, TypedReadsGiveTheDefaultForMissingOrMistypedMembers) {
  JsonNode node = JsonNode::Parse(
      R"({"int":42,"big":9000000000,"float":2.75,"text":"12","flag":true,"list":[1],"obj":{"k":1},"huge":1e300})");

  EXPECT_EQ(node["int"].AsInt(), 42);
  EXPECT_EQ(node["int"].AsDouble(), 42.0);
  EXPECT_EQ(node["float"].AsInt(), 2);  // numbers convert between kinds
  EXPECT_EQ(node["float"].AsFloat(), 2.75f);
  // 9000000000 is above 2147483647, the largest 32-bit int, but fits in 64 bits.
  EXPECT_EQ(node["big"].AsLong(), 9000000000);
  EXPECT_EQ(node["big"].AsInt(-1), -1);  // does not fit
  // 1e300 is beyond 64 bits too, so the default comes back instead of an undefined conversion.
  EXPECT_EQ(node["huge"].AsLong(-1), -1);
  EXPECT_EQ(node["text"].AsInt(5), 5);   // a string is not a number
  EXPECT_EQ(node["text"].AsString(), "12");
  EXPECT_EQ(node["int"].AsString("none"), "none");
  EXPECT_TRUE(node["flag"].AsBool());
  EXPECT_TRUE(node["int"].AsBool(true));
  EXPECT_EQ(node["missing"].AsInt(3), 3);
  // Indexing a missing member gives something that can be indexed again, so a whole path can be
  // read without checks in between.
  EXPECT_EQ(node["missing"]["deeper"][2].AsString("d"), "d");
  EXPECT_EQ(node["list"].AsArray().Count(), 1u);
  // Asking for the wrong container kind gives an empty one of the requested kind, so loops over it
  // simply do nothing.
  EXPECT_TRUE(node["obj"].AsArray().IsArray());
  EXPECT_EQ(node["obj"].AsArray().Count(), 0u);
  EXPECT_EQ(node["obj"].AsObject()["k"].AsInt(), 1);
  EXPECT_TRUE(node["list"].AsObject().IsObject());
  EXPECT_EQ(node["list"][7].AsInt(9), 9);
}

TEST(JsonNodeTest, WritesBuildObjectsAndArrays) {
  JsonNode node;
  // Set returns the stored member, not the parent, so the second Set writes into "b".
  node.Set("b", JsonNode::Object()).Set("c", "x");
  // A null node takes its kind from the first write: Add turns this one into an array.
  JsonNode& list = node.Set("a", JsonNode());
  list.Add(1);
  list.Add(JsonNode::Object()).Set("d", false);
  node.Find("b")->Set("c", 2.5);  // replaces in place, order kept
  EXPECT_EQ(node.ToString(), R"({"b":{"c":2.5},"a":[1,{"d":false}]})");

  EXPECT_TRUE(node.Remove("b"));
  EXPECT_FALSE(node.Has("b"));
  EXPECT_EQ(node.Find("b"), nullptr);
  node.Find("a")->RemoveAt(0);
  // The number at index 0 was just removed, so the object has moved down to that place. Setting
  // nullptr stores a JSON null, which is different from having no member.
  node.Find("a")->At(0).Set("e", nullptr);
  EXPECT_EQ(node.ToString(), R"({"a":[{"d":false,"e":null}]})");

  // Once a node has a kind, writing as another kind throws, and so does an index past the end.
  EXPECT_THROW(node.Find("a")->Set("key", 1), JsonTypeError);
  EXPECT_THROW(node.Add(1), JsonTypeError);
  EXPECT_THROW(node.At(0), std::out_of_range);
  EXPECT_THROW(node.Find("a")->At(5), std::out_of_range);
  EXPECT_THROW(node.Find("a")->RemoveAt(3), std::out_of_range);
  // The same text as before the failed writes shows that none of them changed anything halfway.
  EXPECT_EQ(node.ToString(), R"({"a":[{"d":false,"e":null}]})");
}

// Indexing does not insert, even on a node that is not const, unlike the index operator of
// std::map.
TEST(JsonNodeTest, ReadingMissingMembersChangesNothing) {
  JsonNode node = JsonNode::Parse(R"({"a":[1]})");
  EXPECT_EQ(node["x"]["y"][3].AsInt(8), 8);
  EXPECT_EQ(node["a"][9].AsInt(8), 8);
  EXPECT_EQ(node.ToString(), R"({"a":[1]})");
}

TEST(JsonNodeTest, RefusesTextThatIsNotJson) {
  for (const char* text : {"", "{", "{\"a\":}", "nope", "[1,2", "{\"a\":1}}"}) {
    EXPECT_THROW(JsonNode::Parse(text), JsonParseError) << text;
  }
  // Two levels over the limit and properly closed, so depth is the only reason to refuse it.
  std::string deep(JsonNode::MaxDepth + 2, '[');
  deep += std::string(JsonNode::MaxDepth + 2, ']');
  EXPECT_THROW(JsonNode::Parse(deep), JsonParseError);
  // The reader would stop at a NUL and drop the rest (a token, say) unseen.
  using namespace std::string_literals;
  // The s suffix keeps the bytes after a NUL, which a plain literal turned into a string would
  // lose.
  for (const std::string& text : {"{\"status\":1}\0{\"token\":\"t\"}"s, "[1]\0"s, "\0"s, "[\"a\0\"]"s}) {
    EXPECT_THROW(JsonNode::Parse(text), JsonParseError) << text.size() << " bytes";
    EXPECT_THROW(ParseJson(text), JsonParseError) << text.size() << " bytes";
  }
}

// Below and above the size where objects get an index: order as written, a
// repeated name keeps its first place with the last value, and lookups stay
// right after members are removed from the middle.
TEST(JsonNodeTest, ObjectsKeepOrderAndFindMembersAtAnySize) {
  for (int count : {3, 9, 200}) {
    SCOPED_TRACE(count);
    std::string text = "{";
    // Writes the names in falling order, then repeats the first one with -1. For a count of 3 the
    // text is k2:2, k1:1, k0:0, k2:-1, which must parse to three members with k2 first and equal
    // to -1.
    for (int i = count - 1; i >= 0; --i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k" + std::to_string(count - 1) + "\":-1}";
    JsonNode node = JsonNode::Parse(text);
    Json json = ParseJson(text);
    ASSERT_EQ(node.Count(), static_cast<size_t>(count));
    ASSERT_EQ(json.size(), static_cast<size_t>(count));
    EXPECT_EQ(node.members().front().first, "k" + std::to_string(count - 1));
    EXPECT_EQ(node.members().front().second.AsInt(), -1);
    EXPECT_EQ(json.begin().key(), "k" + std::to_string(count - 1));
    EXPECT_EQ(json.begin().value(), -1);
    // Stops before the last number, because that member now holds -1.
    for (int i = 0; i < count - 1; ++i) {
      const std::string key = "k" + std::to_string(i);
      // The default -7 is never an expected value, so a failed lookup cannot pass for a hit.
      EXPECT_EQ(node[key].AsInt(-7), i);
      EXPECT_EQ(json.at(key), i);
    }
    EXPECT_FALSE(node.Has("absent"));
    EXPECT_FALSE(json.contains("absent"));

    // Every other member removed, then one added back at the end.
    for (int i = 0; i < count - 1; i += 2) {
      EXPECT_TRUE(node.Remove("k" + std::to_string(i)));
      EXPECT_EQ(json.erase("k" + std::to_string(i)), 1u);
    }
    node.Set("k0", "back");
    json["k0"] = "back";
    // Starts at 1 because k0 has just been added back. Of the rest, the odd numbers must still be
    // found.
    for (int i = 1; i < count - 1; ++i) {
      const std::string key = "k" + std::to_string(i);
      EXPECT_EQ(node.Has(key), i % 2 == 1) << key;
      EXPECT_EQ(json.contains(key), i % 2 == 1) << key;
    }
    EXPECT_EQ(node.members().back().first, "k0");
    EXPECT_EQ(node["k0"].AsString(), "back");
    EXPECT_EQ((--json.end()).key(), "k0");
    EXPECT_EQ(JsonNode::FromJson(json), node);
    EXPECT_EQ(node.ToJson(), json);
    // Erasing from the copy must not disturb lookups in the original.
    Json copy = json;
    copy.erase(copy.begin());
    EXPECT_FALSE(copy.contains("k" + std::to_string(count - 1)));
    EXPECT_TRUE(json.contains("k" + std::to_string(count - 1))) << "a copy has its own index";
  }
}

// Gives an empty string if the file cannot be opened, which the caller checks before parsing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parse itself refuses them: deep text used to overflow the stack inside
// the parser, and a number out of range escaped as the library's exception.
TEST(JsonNodeTest, HostileTextIsAParseErrorWithWhereItStopped) {
  struct Case {
    std::string text;
    std::string path;
    std::string message;
  };
  // The path names the place where parsing stopped. In the third case 1 is element 0 and -1e999 is
  // element 1, hence $.a.b[1]. In the fourth, two elements were read and a third was due, hence
  // $.a[2].
  const Case cases[] = {
      {ReadFile(FOOTBALL_SOURCE_DIR "/fuzz/regressions/json_document/json-deep-member-realloc.json"), "$",
       "nests deeper than 256 levels"},
      {ReadFile(FOOTBALL_SOURCE_DIR "/fuzz/regressions/json_document/json-number-overflow.json"), "$[0]",
       "number overflow"},
      {R"({"a": {"b": [1, -1e999]}})", "$.a.b[1]", "number overflow"},
      {R"({"a": [1, 2, }])", "$.a[2]", "syntax error"},
      // A NUL in a name would cut the message of every error quoting the path.
      {R"({"a\u0000b\n": [1, }])", R"($.a\u0000b\u000a[1])", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    ASSERT_FALSE(c.text.empty());
    try {
      JsonNode::Parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const JsonParseError& e) {
      EXPECT_EQ(e.jsonPath(), c.path);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  try {
    // \q is not a JSON escape, so the parser fails only after 100000 characters, which must not
    // all end up in the message.
    JsonNode::Parse("[\"" + std::string(100000, 'x') + "\\q\"]");
    ADD_FAILURE() << "parsed a bad escape";
  } catch (const JsonParseError& e) {
    EXPECT_LT(std::string(e.what()).size(), 300u) << "the message quotes the start of the text only";
  }
  // Exactly at the limit is still allowed, so the bound is inclusive.
  std::string deepest(JsonNode::MaxDepth, '[');
  deepest += std::string(JsonNode::MaxDepth, ']');
  EXPECT_EQ(JsonNode::Parse(deepest).ToString(), deepest);
}

// The source lives inside the node being overwritten. Releasing the old content before taking the
// new value would read freed memory, so copy and move are both tried with each kind of value.
TEST(JsonNodeTest, ANodeMayBeAssignedFromItsOwnMember) {
  for (const char* member : {R"({"home":3})", "[1,[2]]", "7", R"("text")"}) {
    SCOPED_TRACE(member);
    JsonNode node = JsonNode::Parse(std::string(R"({"value":)") + member + R"(,"other":[1,2,3]})");
    node = node["value"];
    EXPECT_EQ(node.ToString(), member);
    JsonNode moved = JsonNode::Parse(std::string(R"({"value":)") + member + "}");
    moved = std::move(*moved.Find("value"));
    EXPECT_EQ(moved.ToString(), member);
  }
}

TEST(JsonNodeTest, BytesThatAreNotUtf8PrintWithoutThrowing) {
  JsonNode node;
  // The literal is split because b is a hex digit and would otherwise become part of the \xff
  // escape. The bad byte is printed as EF BF BD, the UTF-8 form of the replacement character
  // U+FFFD.
  node.Set("s", std::string("a\xff" "b"));
  EXPECT_EQ(node.ToString(), "{\"s\":\"a\xef\xbf\xbd" "b\"}");
}

TEST(JsonNodeTest, ContainersHoldLiveRecords) {
  auto player = std::make_shared<Player>();
  player->name = "Ana";
  player->level = 3;

  JsonNode list;
  // The node keeps the shared pointer rather than a snapshot, so the record is turned into JSON
  // when the node is printed.
  list.Add(player);
  list.Add(JsonNode::Parse(R"({"name":"plain"})"));
  JsonNode copy = list;
  player->level = 4;  // copies share the record object

  EXPECT_EQ(copy.ToString(), R"([{"name":"Ana","level":4},{"name":"plain"}])");
  EXPECT_EQ(copy[0].AsRecord<Player>(), player);
  EXPECT_EQ(copy[1].AsRecord<Player>(), nullptr);
  // A record inside a node is not an object node: its fields cannot be reached by index, only
  // through AsRecord or after printing and parsing.
  EXPECT_EQ(copy[0]["name"].AsString("not a member"), "not a member");

  // Read back from text, the same container is plain JSON again.
  JsonNode reread = JsonNode::Parse(copy.ToString());
  EXPECT_FALSE(reread[0].IsRecord());
  EXPECT_EQ(reread[0]["level"].AsInt(), 4);
  EXPECT_TRUE(JsonNode(std::shared_ptr<Player>()).IsNull());
}

TEST(JsonNodeTest, RecordsLoadWithAndWithoutId) {
  Player player;
  player.Init(JsonNode::Parse(R"({"name":"Bo","level":2})"), "p1");
  EXPECT_EQ(player.id, "p1");
  EXPECT_EQ(player.ToString(), R"({"name":"Bo","level":2})");
  // The second Init gives neither an id nor a level, so both must fall back to their defaults
  // instead of keeping "p1" and 2.
  player.Init(JsonNode::Parse(R"({"name":"Cy"})"));
  EXPECT_EQ(player.id, "");
  EXPECT_EQ(player.level, 0);
}

TEST(JsonNodeTest, ConvertsToAndFromTheEngineJson) {
  // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value and about twice the signed
  // maximum.
  Json json = Json::parse(R"({"u":18446744073709551615,"i":-3,"o":{"x":[1]}})");
  JsonNode node = JsonNode::FromJson(json);
  EXPECT_TRUE(node["u"].IsNumber());  // too big for 64 signed bits: kept as a double
  EXPECT_EQ(node["i"].ToJson(), Json(-3));
  EXPECT_EQ(node["o"].ToJson(), json["o"]);
}

}  // namespace
}  // namespace platform
