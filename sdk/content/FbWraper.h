#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"

namespace sdk {

// The SDK's one entry to the Facebook SDK. Making the instance initialises
// the SDK once; when it reports itself initialised the app is activated for
// app events. While Facebook's own screens cover the game, the game's time
// scale is 0, and 1 again once the game shows. Main thread only.
class FbWraper {
 public:
  static inline const std::vector<std::string> PERMISSIONS = {"public_profile", "email",         "user_friends",
                                                              "user_birthday",  "user_location", "user_gender"};
  static inline const std::string PROFILE_ROUTE =
      "me?fields=id, first_name, last_name, gender, email, birthday, location";

  // Makes the instance if there is none.
  static void Init();
  static FbWraper& Instance();

  // The profile fields of PROFILE_ROUTE plus "access_token"; rejects with
  // "User cancelled login" (and asks nothing more) when the login did not
  // log the player in.
  platform::Promise<platform::JsonNode> LogIn();
  void Logout();

  // Forgets the instance (tests start a new launch).
  static void ResetForTests();

 private:
  FbWraper();

  platform::Promise<platform::JsonNode> logInPromise;
  static inline std::unique_ptr<FbWraper> instance;
};

}  // namespace sdk
