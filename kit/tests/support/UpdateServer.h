#pragma once
// A test update server on 127.0.0.1: manifest.json and files under
// /engine/v1/, with knobs per name that make a reply fail in the ways a
// real server or network can.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "JSONValue.h"
#include "LoopbackServer.h"

namespace drovanel_test {

class UpdateServer {
 public:
  // How the reply of one name goes.
  enum class Body {
    whole,    // the stored bytes
    sized,    // `size` zero bytes with that Content-Length, nothing stored
    endless,  // chunked zero bytes until the client goes
    dropped,  // half the stored bytes, then the connection closes
    stalled,  // half the stored bytes, then nothing until the server stops
  };

  struct Reply {
    int status = 200;
    Body body = Body::whole;
    std::size_t size = 0;                // for sized
    std::chrono::milliseconds delay{0};  // before the reply starts
  };

  UpdateServer();
  ~UpdateServer();

  // "http://127.0.0.1:<port>/engine/v1/"
  std::string base() const;

  void setManifestText(std::string text) { setFile("manifest.json", std::move(text)); }
  void setManifest(const DrovanelKit::JSONValue& manifest) { setManifestText(manifest.data()); }
  void setFile(const std::string& name, std::string bytes);
  void setReply(const std::string& name, Reply reply);
  // Runs on a server thread once a stalled body has stopped moving.
  void onStall(std::function<void()> fn);

  // A manifest entry for bytes: version, url, lower-case sha256 and size.
  static DrovanelKit::JSONValue entry(const std::string& version, const std::string& url,
                                      const std::string& bytes);

  // The names asked for, in order.
  std::vector<std::string> requests() const;
  // Bytes of sized and endless bodies that left for name.
  std::size_t sent(const std::string& name) const;

 private:
  struct State;
  void routes();

  std::unique_ptr<State> state_;
  LoopbackServer loopback_;
};

}  // namespace drovanel_test
