/*
 * Starts the game on a damaged copy of its resources and checks how the failure is reported. One
 * test runs in-process and expects a LoadError naming the missing component; the other launches
 * the executable and tells its exit codes apart. Both first call EditScene, which copies the
 * resources, lets a callback change the parsed scene and writes it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/football/GameOptions.h"
#include "app/football/HeadlessGame.h"
#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "platform/json/Json.h"
#include "support/SmokeRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::Json;

// Every component of the objects in `objects` and below them.
void ForEachComponent(Json& objects, const std::function<void(Json& component)>& visit) {
  // Goes depth first, an object's own components before its children's. Components are passed by
  // reference, so what the visitor changes stays in the document.
  for (Json& object : objects) {
    if (object.contains("components")) {
      for (Json& component : object["components"]) visit(component);
    }
    if (object.contains("children")) ForEachComponent(object["children"], visit);
  }
}

// A copy of the game's resources whose scene `edit` changes.
class StartupErrorTest : public testing::Test {
 protected:
  // The in-process run is given a resources directory that vanishes with the fixture, so the root
  // is pointed back at the source tree for later tests.
  ~StartupErrorTest() override { engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources"); }

  // Call it once per test: the recursive copy has no overwrite option and fails on files that
  // already exist.
  void EditScene(const std::function<void(Json& objects)>& edit) {
    fs::copy(FOOTBALL_SOURCE_DIR "/resources", resources(), fs::copy_options::recursive);
    const fs::path scene = resources() / "Scenes/Pitch.json";
    Json json = Json::parse(std::ifstream(scene));
    edit(json["objects"]);
    // A copied file takes over the permissions of its source, so a read-only source tree would
    // otherwise make this write fail.
    fs::permissions(scene, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(scene) << json.dump(1);
  }

  fs::path resources() const { return dir.path() / "resources"; }

  testing_support::TempDir dir;
};

TEST_F(StartupErrorTest, ASceneWithoutTheGameRootIsALoadError) {
  EditScene([](Json& objects) {
    for (Json& object : objects) {
      if (!object.contains("components")) continue;
      Json& components = object["components"];
      for (auto it = components.begin(); it != components.end();) {
        // Erasing returns the iterator to the following element, so only the other branch
        // advances; two matches in a row are both removed.
        it = (*it)["type"] == "Football.GameManager" ? components.erase(it) : it + 1;
      }
    }
  });
  GameOptions options;
  options.headless = true;
  options.installMode = engine::InstallMode::Store;
  options.matches = 1;
  options.resources = resources();
  options.dataDir = dir.path() / "data";
  try {
    RunHeadless(options);
    ADD_FAILURE() << "ran";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Football.GameManager"), std::string::npos) << e.what();
  }
}

// A value a field's setter refuses stops the start (1), not as a bad command line (2).
TEST_F(StartupErrorTest, ExitCodesTellABadFileFromABadCommandLine) {
#ifndef FOOTBALL_GAME
  GTEST_SKIP() << "the game executable is not built";
#else
  EditScene([](Json& objects) {
    ForEachComponent(objects, [](Json& component) {
      if (component["type"] == "Engine.Rigidbody") component["fields"]["mass"] = -1;
    });
  });
  const std::string game = std::string("'") + FOOTBALL_GAME + "' --headless --install-mode store --matches 1 --data-dir '" +
                           (dir.path() / "data").string() + "'";
  std::string output;
  // The result is a wait status with the exit code in its second byte: 1 << 8 is 256 for exit code
  // 1, and 2 << 8 is 512 for exit code 2.
  EXPECT_EQ(testing_support::RunLogged(game + " --resources '" + resources().string() + "'", dir.path() / "a.log",
                                       output),
            1 << 8)
      << output;
  EXPECT_NE(output.find("cannot load the game"), std::string::npos) << output;
  EXPECT_NE(output.find("mass must be positive"), std::string::npos) << output;
  // No --resources here, so the edited scene plays no part and the bad number alone must cause the
  // failure.
  EXPECT_EQ(testing_support::RunLogged(game + " --matches x", dir.path() / "b.log", output), 2 << 8) << output;
#endif
}

}  // namespace
