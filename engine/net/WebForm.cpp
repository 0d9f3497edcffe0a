/*
 * Collects form parts in the order added and writes them into a request in one of two encodings.
 * Adding one file switches the whole form to multipart, and nothing switches it back.
 */
#include "engine/net/WebForm.h"

namespace engine {

void WebForm::AddField(std::string name, std::string value) {
  _parts.push_back({std::move(name), std::move(value), {}, {}});
}

void WebForm::AddBinaryData(std::string fieldName, std::string bytes, std::string fileName, std::string mimeType) {
  if (fileName.empty()) fileName = fieldName;  // a part without a file name would read as a plain field
  _parts.push_back({std::move(fieldName), std::move(bytes), std::move(fileName), std::move(mimeType)});
  _hasFile = true;
}

void WebForm::WriteTo(platform::HttpRequest& request) const {
  if (_hasFile) {
    request.multipart = _parts;
    return;
  }
  request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  request.body.clear();
  for (const platform::HttpFormPart& part : _parts) {
    // The "&" goes before each pair but the first, as in a=1&b=2. Even a pair with an empty name
    // and value leaves "=" in the body, so the test still holds.
    if (!request.body.empty()) request.body += '&';
    request.body += platform::HttpClient::PercentEncode(part.name);
    request.body += '=';
    request.body += platform::HttpClient::PercentEncode(part.data);
  }
}

}  // namespace engine
