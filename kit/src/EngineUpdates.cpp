#include "EngineUpdates.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>
#include <variant>

#include "Crypto.h"
#include "JSONValue.h"
#include "LexiconPacks.h"
#include "SyncAPI.h"
#include "drovanel/base/ascii.h"
#include "drovanel/base/atomic_file.h"

namespace DrovanelKit {

namespace fs = std::filesystem;
using DrovanelPlatform::Http;
using DrovanelPlatform::HttpFailure;
using DrovanelPlatform::HttpReply;
using DrovanelPlatform::HttpRequest;
using DrovanelPlatform::HttpResult;

namespace {

// A member that is present and not null.
const JSONValue* present(const JSONValue& object, std::string_view key) {
  const JSONValue* m = object[key];
  return m && !m->isNull() ? m : nullptr;
}

std::optional<EngineUpdates::Manifest::Entry> entryOf(const JSONValue& v) {
  if (!v.object()) return std::nullopt;
  EngineUpdates::Manifest::Entry e;
  const std::pair<std::string_view, std::string*> texts[] = {
      {"version", &e.version}, {"url", &e.url}, {"sha256", &e.sha256}};
  for (const auto& [key, out] : texts) {
    const JSONValue* m = present(v, key);
    if (!m || !m->string()) return std::nullopt;
    *out = *m->string();
  }
  if (const JSONValue* size = present(v, "size")) {
    if (size->kind() != JSONValue::Kind::integer) return std::nullopt;
    e.size = size->int64();
  }
  return e;
}

std::string lowerHex(const DrovanelPlatform::Sha256Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (std::uint8_t b : digest) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), drovanel_core::base::ascii::to_lower);
  return s;
}

bool nameCharacter(char c) {
  return drovanel_core::base::ascii::is_alnum(c) || c == '.' || c == '-' || c == '_';
}

// A plain file name resolved beneath base: base's query and fragment and
// the last segment of its path give way to the name.
std::string resolve(const std::string& base, std::string_view name) {
  std::string b = base.substr(0, base.find_first_of("?#"));
  std::size_t scheme = b.find("://");
  std::size_t path = scheme == std::string::npos ? 0 : b.find('/', scheme + 3);
  if (path == std::string::npos) return b + "/" + std::string(name);
  return b.substr(0, b.rfind('/') + 1) + std::string(name);
}

}  // namespace

std::optional<EngineUpdates::Manifest> EngineUpdates::Manifest::decode(std::string_view body) {
  std::optional<JSONValue> v = JSONValue::parse(body);
  if (!v || !v->object()) return std::nullopt;
  Manifest m;
  if (const JSONValue* latest = present(*v, "latest")) {
    if (!latest->string()) return std::nullopt;
    m.latest = *latest->string();
  }
  if (const JSONValue* packs = present(*v, "packs")) {
    if (!packs->array()) return std::nullopt;
    for (const JSONValue& p : *packs->array()) {
      std::optional<Entry> e = entryOf(p);
      if (!e) return std::nullopt;
      m.packs.push_back(std::move(*e));
    }
  }
  if (const JSONValue* rules = present(*v, "rules")) {
    std::optional<Entry> e = entryOf(*rules);
    if (!e) return std::nullopt;
    m.rules = std::move(*e);
  }
  return m;
}

// One check: the state its thread, the HTTP completions and the main-loop
// items share.
struct EngineUpdates::Check {
  // What the thread waits on: a completion, a verdict or the stop.
  struct Sync {
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;  // guarded by mutex

    bool stopped() {
      std::lock_guard lock(mutex);
      return stop;
    }
    void halt() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      cv.notify_all();
    }
  };

  // Outcome of one download.
  struct Fetched {
    std::optional<fs::path> file;
    bool endsCheck = false;
  };

  Check(std::string b, fs::path d, std::unique_ptr<Http> h, DrovanelPlatform::UserDefaults& u,
        const DrovanelPlatform::Clock& c, DrovanelPlatform::TaskQueue& m, Validate rules,
        Validate pack, Done fin)
      : base(std::move(b)),
        dir(std::move(d)),
        http(std::move(h)),
        defaults(u),
        clock(c),
        main(m),
        validateRules(std::move(rules)),
        validatePack(std::move(pack)),
        done(std::move(fin)) {}

  // fn's result, run on the main loop; nothing when the check stops first.
  template <class T, class F>
  std::optional<T> onMain(std::shared_ptr<Check> self, F fn) {
    auto slot = std::make_shared<std::optional<T>>();
    std::shared_ptr<Sync> s = sync;
    main.post([self = std::move(self), s, slot, fn = std::move(fn)] {
      if (s->stopped()) return;
      T value = fn(*self);
      {
        std::lock_guard lock(s->mutex);
        *slot = std::move(value);
      }
      s->cv.notify_all();
    });
    std::unique_lock lock(sync->mutex);
    sync->cv.wait(lock, [&] { return slot->has_value() || sync->stop; });
    return sync->stop ? std::nullopt : *slot;
  }

  // The GET's result; nothing when the check stops first.
  std::optional<HttpResult> get(std::string url, std::size_t limit) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeout = requestTimeout;
    // The transfer stops as soon as the body reaches the limit or its
    // announced length does.
    request.maxBody = limit - 1;
    auto slot = std::make_shared<std::optional<HttpResult>>();
    if (sync->stopped()) return std::nullopt;
    DrovanelPlatform::HttpTransfer transfer =
        http->start(std::move(request), [s = sync, slot](HttpResult result) {
          {
            std::lock_guard lock(s->mutex);
            *slot = std::move(result);
          }
          s->cv.notify_all();
        });
    std::unique_lock lock(sync->mutex);
    sync->cv.wait(lock, [&] { return slot->has_value() || sync->stop; });
    if (!sync->stop) return std::move(*slot);
    lock.unlock();
    http->cancel(transfer);
    return std::nullopt;
  }

  Fetched fetch(const Manifest::Entry& entry, std::string_view prefix, std::string_view ext,
                std::size_t limit) {
    if (!acceptedName(entry.url, prefix, ext)) return {};
    std::optional<HttpResult> result = get(resolve(base, entry.url), limit);
    if (!result) return {std::nullopt, true};
    if (const HttpFailure* failure = std::get_if<HttpFailure>(&*result))
      return {std::nullopt, *failure != HttpFailure::tooLarge};
    const HttpReply& reply = std::get<HttpReply>(*result);
    if (reply.status != 200 || reply.body.size() >= limit) return {};
    if (entry.size && *entry.size != static_cast<std::int64_t>(reply.body.size())) return {};
    if (lowerHex(DrovanelPlatform::sha256(reply.body)) != lowered(entry.sha256)) return {};
    if (!drovanel_core::base::atomic_file::write(dir.string(), entry.url, reply.body))
      return {std::nullopt, true};
    return {dir / entry.url, false};
  }

  // Downloads, installs and validates one file: true when accepted, false
  // when skipped or rejected, nothing when the check ends.
  std::optional<bool> take(const std::shared_ptr<Check>& self, const Manifest::Entry& entry,
                           std::string_view prefix, std::string_view ext, std::size_t limit,
                           Validate Check::*validate) {
    Fetched got = fetch(entry, prefix, ext, limit);
    if (got.endsCheck) return std::nullopt;
    if (!got.file) return false;
    const fs::path file = *got.file;
    std::optional<std::int32_t> verdict = onMain<std::int32_t>(
        self, [file, validate](Check& c) { return c.*validate ? (c.*validate)(file) : 0; });
    if (!verdict || *verdict < 1) {
      std::error_code ec;
      fs::remove(file, ec);
    }
    if (!verdict) return std::nullopt;
    return *verdict >= 1;
  }

  // The check body; what was installed and accepted.
  std::optional<std::string> run(const std::shared_ptr<Check>& self) {
    std::optional<std::string> note;
    std::optional<HttpResult> result = get(resolve(base, "manifest.json"), manifestLimit);
    const HttpReply* reply = result ? std::get_if<HttpReply>(&*result) : nullptr;
    if (!reply || reply->status != 200 || reply->body.size() >= manifestLimit) return note;
    std::optional<Manifest> manifest = Manifest::decode(reply->body);
    if (!manifest) return note;
    if (!onMain<bool>(self, [](Check& c) {
          c.defaults.setNumber(lastKey, c.clock.now());
          return true;
        }))
      return note;
    drovanel_core::base::atomic_file::make_dirs(dir.string());

    if (const std::optional<Manifest::Entry>& rules = manifest->rules) {
      std::optional<std::string> current;
      if (std::optional<fs::path> f = LexiconPacks::newestRules({dir}))
        current = version(*f, LexiconPacks::rulesPrefix, LexiconPacks::rulesSuffix);
      if (newer(rules->version, current)) {
        std::optional<bool> accepted =
            take(self, *rules, LexiconPacks::rulesPrefix, LexiconPacks::rulesSuffix, rulesLimit,
                 &Check::validateRules);
        if (!accepted) return note;
        if (*accepted) note = "rules " + rules->version;
      }
    }

    if (!manifest->latest) return note;
    const std::string& latest = *manifest->latest;
    auto entry = std::find_if(manifest->packs.begin(), manifest->packs.end(),
                              [&](const Manifest::Entry& e) { return e.version == latest; });
    if (entry == manifest->packs.end()) return note;
    std::optional<std::string> current;
    std::vector<fs::path> installed = LexiconPacks::candidates({dir});
    if (!installed.empty())
      current = version(installed.front(), LexiconPacks::prefix, LexiconPacks::suffix);
    if (!newer(latest, current)) return note;
    std::optional<bool> accepted = take(self, *entry, LexiconPacks::prefix, LexiconPacks::suffix,
                                        packLimit, &Check::validatePack);
    if (accepted && *accepted) note = (note ? *note + ", " : std::string()) + "lexicon " + latest;
    return note;
  }

  const std::string base;
  const fs::path dir;
  std::unique_ptr<Http> http;  // the check's thread only
  DrovanelPlatform::UserDefaults& defaults;
  const DrovanelPlatform::Clock& clock;
  DrovanelPlatform::TaskQueue& main;
  // Main thread only.
  Validate validateRules, validatePack;
  Done done;
  std::shared_ptr<Sync> sync = std::make_shared<Sync>();
};

const std::string& EngineUpdates::defaultBase() {
  static const std::string base = "https://" DROVANEL_UPDATE_HOST "/engine/v1/";
  return base;
}

EngineUpdates::EngineUpdates(std::string base, fs::path dir, MakeHttp makeHttp,
                             DrovanelPlatform::UserDefaults& defaults,
                             const DrovanelPlatform::Clock& clock,
                             DrovanelPlatform::TaskQueue& main)
    : base_(SyncAPI::allowedBase(base) ? std::move(base) : defaultBase()),
      dir_(std::move(dir)),
      makeHttp_(std::move(makeHttp)),
      defaults_(defaults),
      clock_(clock),
      main_(main) {}

EngineUpdates::~EngineUpdates() {
  if (check_) check_->sync->halt();
  if (worker_.joinable()) worker_.join();
  if (check_) {
    check_->validateRules = nullptr;
    check_->validatePack = nullptr;
    check_->done = nullptr;
  }
}

void EngineUpdates::checkIfDue(bool force, Validate validateRules, Validate validatePack,
                               Done done) {
  const double now = clock_.now();
  double last = defaults_.number(lastKey).value_or(0);
  // A stamp from the future (a clock set back, a damaged value) must not
  // hold off every check until that time.
  if (!std::isfinite(last) || last > now) last = 0;
  if (running_) return;
  if (!force && !(now - last > every)) return;
  std::unique_ptr<Http> http = makeHttp_ ? makeHttp_() : nullptr;
  if (!http) return;

  running_ = true;
  check_ =
      std::make_shared<Check>(base_, dir_, std::move(http), defaults_, clock_, main_,
                              std::move(validateRules), std::move(validatePack), std::move(done));
  worker_ = std::thread([this, check = check_] {
    std::optional<std::string> note = check->run(check);
    check->http.reset();
    check->main.post([this, check, note = std::move(note)] {
      if (check->sync->stopped()) return;  // the object is gone
      worker_.join();
      running_ = false;
      Done finished = std::move(check->done);
      check_.reset();
      check->validateRules = nullptr;
      check->validatePack = nullptr;
      if (finished) finished(note);
    });
  });
}

std::string EngineUpdates::version(const fs::path& file, std::string_view prefix,
                                   std::string_view ext) {
  std::string name = file.filename().string();
  if (name.size() < prefix.size() + ext.size()) return {};
  return name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
}

bool EngineUpdates::newer(std::string_view candidate, std::optional<std::string_view> current) {
  if (!current) return true;
  return LexiconPacks::newer(LexiconPacks::lenientVersion(candidate),
                             LexiconPacks::lenientVersion(*current));
}

bool EngineUpdates::acceptedName(std::string_view url, std::string_view prefix,
                                 std::string_view ext) {
  return url.size() >= prefix.size() + ext.size() && url.starts_with(prefix) &&
         url.ends_with(ext) && std::all_of(url.begin(), url.end(), nameCharacter);
}

}  // namespace DrovanelKit
