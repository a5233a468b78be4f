/*
 * Runs HTTP transfers on one worker thread that alone drives the curl multi handle. Callers only
 * put transfers and cancels into queues under the mutex and wake the worker, whose loop takes them
 * in, lets curl work, collects finished transfers and ends idle ones. A queued transfer ends in
 * deliver, which either posts its completion or runs it in place. Closing cancels what is left
 * before the thread is joined.
 */
#include "linux/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace DrovanelPlatform {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the worker sleeps before it looks at idle time-outs again.
constexpr std::chrono::milliseconds pollSlice{50};

// Several clients may be built at once, and call_once keeps the global set-up to a single run.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The method goes into the request line as it is, so the upper-case rule also keeps out spaces and
// line breaks.
bool validMethod(const std::string& method) {
  return !method.empty() &&
         std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool hasHeader(const HttpRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& h) {
    return std::equal(h.first.begin(), h.first.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  });
}

// curl keeps raw pointers to this object (CURLOPT_PRIVATE and the callback data), so it must not
// move once prepared; it is passed around by unique_ptr for that.
struct Transfer {
  HttpTransfer id = 0;
  HttpRequest request;
  Http::Completion done;
  bool direct = false;  // done runs on the worker (perform) instead of being posted
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool tooLarge = false;
  Clock::time_point lastActivity;
  curl_off_t lastDown = 0, lastUp = 0;

  ~Transfer() {
    // The handle goes first, since it still refers to the header list.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  t->lastActivity = Clock::now();
  // Compares with the room left; min keeps the subtraction from wrapping. With maxBody 100 and 90
  // bytes held, 10 more fit and 11 abort the transfer.
  if (n > t->request.maxBody - std::min(t->body.size(), t->request.maxBody)) {
    t->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t->body.append(data, n);
  return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->lastActivity = Clock::now();
  return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* t = static_cast<Transfer*>(user);
  // curl also calls this when nothing has moved, so only changed counters count as activity;
  // otherwise a stalled transfer would never become idle.
  if (down != t->lastDown || up != t->lastUp) {
    t->lastDown = down;
    t->lastUp = up;
    t->lastActivity = Clock::now();
  }
  return 0;
}

// Sets up the easy handle; false for a request that cannot be sent.
bool prepare(Transfer& t) {
  const HttpRequest& r = t.request;
  if (!validMethod(r.method)) return false;
  t.easy = curl_easy_init();
  if (!t.easy) return false;
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for time-outs, which do not suit a process with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  // Without this curl does not call onProgress, and uploads would not count as activity.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // Refuses a body whose announced length is too large; onBody catches one that announces no
  // length.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBody));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeout.count()));

  // An empty POST still sets its fields, which is what makes curl send a POST. A PUT with a body
  // uses the same fields, and CURLOPT_CUSTOMREQUEST then replaces the verb.
  bool sendsBody = r.method == "POST" || !r.body.empty();
  if (r.method == "GET" && !sendsBody) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method != "POST") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
  if (sendsBody) {
    // The size must be set before CURLOPT_COPYPOSTFIELDS, which copies that many bytes; without it
    // the copy would stop at the first zero byte.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
  }

  for (const auto& [name, value] : r.headers) {
    // A line break would let one header smuggle in another. Returning here leaks nothing, as the
    // destructor of Transfer frees the handle and the partial list.
    if (name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      return false;
    t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
  }
  // No 100-continue round trip and no form type that the caller did not ask for.
  t.headers = curl_slist_append(t.headers, "Expect:");
  if (sendsBody && !hasHeader(r, "Content-Type"))
    t.headers = curl_slist_append(t.headers, "Content-Type:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  return true;
}

HttpResult resultOf(Transfer& t, CURLcode code) {
  // Tested first, because the abort in onBody reaches curl's result as a plain write error.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return HttpFailure::tooLarge;
  if (code != CURLE_OK) return HttpFailure::transport;
  // Any HTTP status is a reply, 404 and 500 included; only a failed exchange is a HttpFailure.
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  return HttpReply{static_cast<int>(status), std::move(t.body)};
}

}  // namespace

struct CurlHttp::Worker {
  explicit Worker(PostFunction p) : post(std::move(p)) {
    globalInit();
    multi = curl_multi_init();
    // Started last, since run() uses multi at once.
    thread = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    curl_multi_wakeup(multi);
    // The join comes before the clean-up because the worker uses multi until run() returns.
    thread.join();
    curl_multi_cleanup(multi);
  }

  HttpTransfer add(std::unique_ptr<Transfer> t) {
    std::unique_lock lock(mutex);
    HttpTransfer id = t->id = next++;
    if (closing) {
      // Unlocked before delivery: a completion may call start() or cancel(), which take the same
      // mutex.
      lock.unlock();
      deliver(std::move(t), HttpFailure::cancelled);
      return id;
    }
    incoming.push_back(std::move(t));
    lock.unlock();
    curl_multi_wakeup(multi);
    return id;
  }

  // Only a request to the worker, so a transfer that finishes first keeps its result. An unknown
  // or finished number has no effect.
  void cancel(HttpTransfer id) {
    {
      std::lock_guard lock(mutex);
      cancels.insert(id);
    }
    curl_multi_wakeup(multi);
  }

  void deliver(std::unique_ptr<Transfer> t, HttpResult result) {
    Http::Completion done = std::move(t->done);
    bool direct = t->direct;
    // The curl handle is freed before the completion runs.
    t.reset();
    if (direct || !post) {
      done(std::move(result));
    } else {
      post([done = std::move(done), result = std::move(result)]() mutable {
        done(std::move(result));
      });
    }
  }

  // Ends a transfer that the worker runs.
  void finish(HttpTransfer id, HttpResult result) {
    auto it = active.find(id);
    if (it == active.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    // The handle must leave the multi handle before deliver destroys the Transfer and cleans it
    // up.
    curl_multi_remove_handle(multi, t->easy);
    active.erase(it);
    deliver(std::move(t), std::move(result));
  }

  // Takes in new transfers and cancels; false once the client closes.
  bool intake() {
    std::deque<std::unique_ptr<Transfer>> fresh;
    std::set<HttpTransfer> stops;
    bool open;
    {
      // The queues are swapped out under the lock and worked through outside it, so completions
      // run here may add transfers or cancel.
      std::lock_guard lock(mutex);
      fresh.swap(incoming);
      stops.swap(cancels);
      open = !closing;
    }
    for (auto& t : fresh) {
      // A transfer cancelled while still queued ends without being sent. Erasing its number leaves
      // in stops only those for transfers already taken in.
      if (stops.erase(t->id) || !open) {
        deliver(std::move(t), HttpFailure::cancelled);
        continue;
      }
      if (!prepare(*t)) {
        deliver(std::move(t), HttpFailure::transport);
        continue;
      }
      t->lastActivity = Clock::now();
      // Both are read before the move into active empties t.
      HttpTransfer id = t->id;
      CURL* easy = t->easy;
      active.emplace(id, std::move(t));
      curl_multi_add_handle(multi, easy);
    }
    for (HttpTransfer id : stops) finish(id, HttpFailure::cancelled);
    return open;
  }

  void run() {
    while (intake()) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Copied now, because finish removes the handle and msg is not valid after that.
        CURLcode code = msg->data.result;
        finish(t->id, resultOf(*t, code));
      }
      auto now = Clock::now();
      // Numbers are gathered first, as finish erases from active and would break the loop over it.
      std::vector<HttpTransfer> idle;
      for (const auto& [id, t] : active)
        if (now - t->lastActivity > t->request.timeout) idle.push_back(id);
      for (HttpTransfer id : idle) finish(id, HttpFailure::transport);
      // Returns early on socket activity or curl_multi_wakeup; the slice bounds how late an idle
      // transfer is noticed.
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(pollSlice.count()), nullptr);
    }
    // The last intake has already cancelled the queued transfers, and add cancels later ones
    // itself, so only the active ones remain.
    std::vector<HttpTransfer> left;
    for (const auto& [id, t] : active) left.push_back(id);
    for (HttpTransfer id : left) finish(id, HttpFailure::cancelled);
  }

  PostFunction post;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;            // guarded by mutex
  std::set<HttpTransfer> cancels;                            // guarded by mutex
  bool closing = false;                                      // guarded by mutex
  HttpTransfer next = 1;                                     // guarded by mutex
  std::map<HttpTransfer, std::unique_ptr<Transfer>> active;  // worker thread only
  std::thread thread;
};

CurlHttp::CurlHttp(PostFunction post) : worker_(std::make_unique<Worker>(std::move(post))) {}

CurlHttp::~CurlHttp() = default;

HttpTransfer CurlHttp::start(HttpRequest request, Completion done) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->done = std::move(done);
  return worker_->add(std::move(t));
}

void CurlHttp::cancel(HttpTransfer transfer) { worker_->cancel(transfer); }

HttpResult CurlHttp::perform(HttpRequest request) {
  std::promise<HttpResult> promise;
  std::future<HttpResult> result = promise.get_future();
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  // Posting would deadlock if the posting loop were the blocked one, so the worker fulfils the
  // promise itself. The lambda may refer to the local promise because get() waits for it.
  t->direct = true;
  t->done = [&promise](HttpResult r) { promise.set_value(std::move(r)); };
  worker_->add(std::move(t));
  return result.get();
}

}  // namespace DrovanelPlatform
