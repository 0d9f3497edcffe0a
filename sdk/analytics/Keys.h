/*
 * Spells each key text once and groups the keys into three reserved lists, one each for events,
 * transactions and user properties. The lists hold copies of the constants, so they have to stay
 * below them: inline statics of a class are initialised in the order they are declared. A new
 * constant is reserved only once it is added to a list by hand; EVENT_ID and CURRENT_SESSION_DATE,
 * for example, are in none.
 */
#pragma once

#include <string>
#include <vector>

namespace sdk {

// The own analytics client's vocabulary: the keys it adds and the lists of
// keys a caller may not use.
class Keys {
 public:
  static inline const std::string INIT_EVENT_NAME = "session_start";
  static inline const std::string PROD_ID = "product_id";
  static inline const std::string CURR_CODE = "currency_code";
  static inline const std::string QTY = "quantity";
  static inline const std::string U_PRICE = "unit_price";
  static inline const std::string IAP_REVENUE = "iap_total";
  static inline const std::string TRANSAC_ID = "transaction_id";
  static inline const std::string TRANSAC_EVENT_NAME = "purchase";
  static inline const std::string TRANSAC_OTHER_INFOS = "other_infos";
  // PubSubWrapper::GenerateMessage writes "name" and "value" as literals, so a change here or in
  // EVENT_VALUE does not reach its messages.
  static inline const std::string EVENT_NAME = "name";
  static inline const std::string EVENT_VALUE = "value";
  static inline const std::string EVENT_ID = "id";
  static inline const std::string DATE = "date";
  static inline const std::string APP_SLUG = "app_slug";
  static inline const std::string LTV_IAP = "ltv_iap";
  static inline const std::string INSTALL_DATE = "install_date";
  static inline const std::string CLIENT_TMSTP = "client_ts";
  static inline const std::string PLATFORM = "platform";
  static inline const std::string USER_ID = "user_id";
  static inline const std::string SESSION_ID = "session_id";
  // Not the same key as NB_SESSIONS: "session_number" is reserved for events, "nb_sessions" for
  // user properties.
  static inline const std::string SESSION_NB = "session_number";
  static inline const std::string SESSION_PLAY_TIME = "session_play_time";
  static inline const std::string TOTAL_PLAY_TIME = "total_play_time";
  static inline const std::string APP_VERSION = "app_version";
  static inline const std::string AB_TEST_NAME = "ab_test_name";
  static inline const std::string AB_GROUP_NAME = "ab_group_name";
  static inline const std::string IDFA = "idfa";
  static inline const std::string ADID = "adid";
  static inline const std::string COUNTRY = "country";
  static inline const std::string GENDER = "gender";
  static inline const std::string NB_SESSIONS = "nb_sessions";
  static inline const std::string LAST_SESSION_DATE = "last_session_date";
  static inline const std::string CURRENT_SESSION_DATE = "current_session_date";
  static inline const std::string DEVICE_ID = "vantor_device_id";

  // Leaves out ADID and COUNTRY, which are reserved for user properties only.
  static inline const std::vector<std::string> eventReservedKeys = {
      EVENT_NAME,        EVENT_VALUE,   DATE,         APP_SLUG,      PLATFORM,
      USER_ID,           IDFA,          SESSION_ID,   SESSION_NB,    TOTAL_PLAY_TIME,
      SESSION_PLAY_TIME, APP_VERSION,   AB_TEST_NAME, AB_GROUP_NAME, DEVICE_ID};
  // Covers the keys from PROD_ID to TRANSAC_ID; TRANSAC_OTHER_INFOS is not among them.
  static inline const std::vector<std::string> transacReservedKeys = {PROD_ID, CURR_CODE,   QTY,
                                                                      U_PRICE, IAP_REVENUE, TRANSAC_ID};
  // Shares USER_ID, IDFA, APP_SLUG, PLATFORM and TOTAL_PLAY_TIME with eventReservedKeys.
  static inline const std::vector<std::string> userPropReservedKeys = {
      USER_ID,     IDFA,           ADID,    APP_SLUG,          PLATFORM,     COUNTRY,     GENDER,
      NB_SESSIONS, TOTAL_PLAY_TIME, LTV_IAP, LAST_SESSION_DATE, INSTALL_DATE, CLIENT_TMSTP};
};

}  // namespace sdk
