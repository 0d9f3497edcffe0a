#pragma once

#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

namespace engine {

// The body of a form POST, fields and files in the order added. Without a
// file it is sent URL-encoded (application/x-www-form-urlencoded, names and
// values percent-encoded as UTF-8); with one it is sent as multipart/form-data
// and the Content-Type header carries the boundary.
class WebForm {
 public:
  void AddField(std::string name, std::string value);
  // An empty mimeType sends "application/octet-stream".
  void AddBinaryData(std::string fieldName, std::string bytes, std::string fileName, std::string mimeType = {});

  bool IsMultipart() const { return _hasFile; }
  const std::vector<platform::HttpFormPart>& parts() const { return _parts; }

  // Sets the request's body (or parts) and its Content-Type.
  void WriteTo(platform::HttpRequest& request) const;

 private:
  std::vector<platform::HttpFormPart> _parts;
  bool _hasFile = false;
};

}  // namespace engine
