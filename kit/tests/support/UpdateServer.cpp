/*
 * Serves files by name from memory and can make the reply for a name fail on purpose. The test's
 * calls fill maps under one mutex; a request records its name, copies the Reply and the bytes set
 * for it, then waits and answers outside that lock. Zero bodies and bodies that break off are
 * written by content providers, which httplib runs after the route handler has returned, so they
 * carry their own copies of the name or bytes.
 */
#include "UpdateServer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Crypto.h"

namespace drovanel_test {

using DrovanelKit::JSONValue;

namespace {

constexpr const char* basePath = "/engine/v1/";
// Upper bound of a stall, in case the client does not give up and the server is not stopped.
constexpr std::chrono::milliseconds stallLimit{30000};

const std::string& zeros() {
  static const std::string block(65536, '\0');
  return block;
}

}  // namespace

struct UpdateServer::State {
  mutable std::mutex mutex;
  std::map<std::string, std::string> files;
  std::map<std::string, Reply> replies;
  std::vector<std::string> seen;
  std::map<std::string, std::size_t> sent;
  std::function<void()> stalled;
};

UpdateServer::UpdateServer() : state_(std::make_unique<State>()) {
  routes();
  loopback_.start();
}

UpdateServer::~UpdateServer() { loopback_.stop(); }

std::string UpdateServer::base() const { return loopback_.base() + basePath; }

void UpdateServer::setFile(const std::string& name, std::string bytes) {
  std::lock_guard lock(state_->mutex);
  state_->files[name] = std::move(bytes);
}

void UpdateServer::setReply(const std::string& name, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies[name] = reply;
}

void UpdateServer::onStall(std::function<void()> fn) {
  std::lock_guard lock(state_->mutex);
  state_->stalled = std::move(fn);
}

std::vector<std::string> UpdateServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->seen;
}

std::size_t UpdateServer::sent(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->sent.find(name);
  return it == state_->sent.end() ? 0 : it->second;
}

JSONValue UpdateServer::entry(const std::string& version, const std::string& url,
                              const std::string& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : DrovanelPlatform::sha256(bytes)) {
    // High half first: a byte of 0xAF adds digits[10], 'a', then digits[15], 'f'.
    hex += digits[b >> 4];
    hex += digits[b & 0xF];
  }
  return JSONValue(JSONValue::Object{{"version", JSONValue(version)},
                                     {"url", JSONValue(url)},
                                     {"sha256", JSONValue(hex)},
                                     {"size", JSONValue(static_cast<std::int64_t>(bytes.size()))}});
}

void UpdateServer::routes() {
  State& st = *state_;
  loopback_.server().Get(R"(/engine/v1/([^/]+))", [this, &st](const httplib::Request& req,
                                                              httplib::Response& res) {
    const std::string name = req.matches[1];
    Reply reply;
    std::optional<std::string> bytes;
    {
      // Only the lookup is locked, and it copies, so a delayed reply blocks neither other requests
      // nor the test, and a later setFile does not change it.
      std::lock_guard lock(st.mutex);
      st.seen.push_back(name);
      if (auto r = st.replies.find(name); r != st.replies.end()) reply = r->second;
      if (auto f = st.files.find(name); f != st.files.end()) bytes = f->second;
    }
    if (reply.delay.count() > 0) loopback_.hold(reply.delay);
    res.status = reply.status;
    const char* type = "application/octet-stream";
    // Writes zeros, counting what leaves.
    auto zeroes = [&st, name](httplib::DataSink& sink, std::size_t n) {
      // Cut to the 65536 bytes of the block; httplib calls the provider again for the rest of a
      // sized body.
      n = std::min(n, zeros().size());
      if (!sink.write(zeros().data(), n)) return false;
      std::lock_guard lock(st.mutex);
      st.sent[name] += n;
      return true;
    };
    switch (reply.body) {
      case Body::whole:
        // Only an untouched 200 turns into 404 for a missing file; a status set by the test stays,
        // with an empty body.
        if (!bytes && reply.status == 200) res.status = 404;
        res.set_content(bytes.value_or(""), type);
        break;
      case Body::sized:
        res.set_content_provider(
            reply.size, type, [zeroes](std::size_t, std::size_t length, httplib::DataSink& sink) {
              return zeroes(sink, length);
            });
        break;
      case Body::endless:
        res.set_chunked_content_provider(type, [zeroes](std::size_t, httplib::DataSink& sink) {
          return zeroes(sink, zeros().size());
        });
        break;
      case Body::dropped:
      case Body::stalled: {
        std::string whole = bytes.value_or(std::string(1024, 'x'));
        const bool stall = reply.body == Body::stalled;
        res.set_content_provider(
            whole.size(), type,
            [this, &st, whole, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              // Declares the full length but writes half, 512 of the 1024 filler bytes when no
              // file is stored, so the client can tell that the body is incomplete.
              if (offset == 0) sink.write(whole.data(), whole.size() / 2);
              if (stall) {
                // Copied out and called without the lock, so the callback may itself use this
                // server's methods.
                std::function<void()> fn;
                {
                  std::lock_guard lock(st.mutex);
                  fn = st.stalled;
                }
                if (fn) fn();
                loopback_.hold(stallLimit);
              }
              return false;  // closes the connection mid-body
            });
        break;
      }
    }
  });
}

}  // namespace drovanel_test
