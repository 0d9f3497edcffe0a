/*
 * Loads a particle effect from JSON, plays it and follows its particles through flight, death,
 * stopping and deactivation. The fixture supplies one effect with known speed, cone and lifetime,
 * so distances and ages can be worked out from the number of frames stepped. The last test loads
 * effects with extreme counts and checks how many particles a burst really makes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::EngineTest {
 protected:
  ParticleSystemTest() {
    // Must come before the load, which looks up "Engine.ParticleSystem" by its registered name.
    RegisterFxTypes();
    SceneLoader::Load(scene(), platform::Json::parse(R"({"objects": [{
      "name": "Dust", "position": [1, 2, 3], "rotation": [-90, 0, 0],
      "components": [{"type": "Engine.ParticleSystem", "fields": {
        "burstCount": 12, "lifetime": 0.5, "speed": 4, "spreadAngle": 30, "size": 0.2,
        "color": [1, 0.5, 0, 1]}}]}]})"),
                      "dust.json");
    dust = scene().Find("Dust")->GetComponent<ParticleSystem>();
  }
  // Not owned here: the component belongs to the scene's object and is valid only as long as that
  // lives.
  ParticleSystem* dust;
};

TEST_F(ParticleSystemTest, ABurstFliesWithinItsConeAndDiesAfterItsLifetime) {
  EXPECT_FALSE(dust->isPlaying());
  dust->Play();
  ASSERT_TRUE(dust->isPlaying());
  ASSERT_EQ(dust->particles().size(), 12u);
  Vector3 forward = dust->transform().forward();
  for (const Particle& p : dust->particles()) {
    EXPECT_EQ(p.position, Vector3(1, 2, 3));
    EXPECT_NEAR(p.velocity.magnitude(), 4, 1e-4f);
    // The slack of 0.01 degrees covers rounding for particles at the very edge of the 30 degree
    // cone.
    EXPECT_LE(Vector3::Angle(p.velocity, forward), 30.01f);
    EXPECT_EQ(p.color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(p.size, 0.2f);
  }

  Step(15);  // 0.25 s
  for (const Particle& p : dust->particles()) {
    // 0.25 s at speed 4 is a distance of 1, the same for each direction, since nothing slows or
    // bends the flight.
    EXPECT_NEAR(Vector3::Distance(p.position, Vector3(1, 2, 3)), 1.0f, 1e-3f);
  }
  // 30 frames now make 0.5 s, the full lifetime, so the particles are removed and playing ends
  // without a call to Stop.
  Step(15);
  EXPECT_FALSE(dust->isPlaying());
  EXPECT_TRUE(dust->particles().empty());
}

TEST_F(ParticleSystemTest, StopDisableAndInactivityEndTheEffect) {
  dust->Play();
  dust->Play();
  EXPECT_EQ(dust->particles().size(), 24u) << "each Play adds a burst";
  dust->Stop();
  EXPECT_FALSE(dust->isPlaying());

  dust->Play();
  dust->gameObject().SetActive(false);
  EXPECT_FALSE(dust->isPlaying());
  dust->Play();
  EXPECT_FALSE(dust->isPlaying()) << "an inactive effect does not play";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  auto burst = [&] {
    // The seed is set before Play because the burst draws its random directions there. Stop clears
    // what the previous run left, so the second result holds only its own particles.
    Random::InitState(7);
    dust->Stop();
    dust->Play();
    Step(3);
    std::vector<Vector3> positions;
    for (const Particle& p : dust->particles()) positions.push_back(p.position);
    return positions;
  };
  EXPECT_EQ(burst(), burst());
}

// Counts from a file are capped: a burst of two billion would run for minutes.
TEST_F(ParticleSystemTest, HugeCountsFromDataAreCapped) {
  struct Case {
    const char* fields;
    size_t particles;
  };
  // The limit from the file is itself capped at MaxParticles, and a negative limit or burst count
  // acts as zero.
  const Case cases[] = {
      {R"({"burstCount": 2000000000, "maxParticles": 2000000000})", ParticleSystem::MaxParticles},
      {R"({"burstCount": 2000000000, "maxParticles": -2147483648})", 0},
      {R"({"burstCount": -5})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    SceneLoader::Load(scene(), platform::Json::parse(std::string(R"({"objects": [{"name": "Burst", "components": [
      {"type": "Engine.ParticleSystem", "fields": )") + c.fields + "}]}]}"), "burst.json");
    ParticleSystem* burst = scene().Find("Burst")->GetComponent<ParticleSystem>();
    burst->Play();
    EXPECT_EQ(burst->particles().size(), c.particles);
    Object::Destroy(burst->gameObject());
    // The destroyed object goes away during the step, so the next round's Find("Burst") can only
    // meet the newly loaded one.
    Step();
  }
}

}  // namespace
