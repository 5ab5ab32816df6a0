/*
 * Simulates two ad SDKs inside the game: requests become timed tasks, their outcomes are rolled
 * from a seeded random generator, and ads and the consent dialog are plain state in overlay_ for
 * other code to draw. Public calls mostly change state and queue a task; PollEvents, run once per
 * frame, runs the due tasks and then advances the full-screen ad and the ad views. One full-screen
 * slot, showing_, is shared by mediation ads, app-open ads and previews, and it excludes the
 * consent dialog. Pointer input goes through TakePointer, which turns releases into the same
 * close, click and answer calls that other code can make directly. A load reports success only
 * after the matching Initialize has finished.
 */
#include "engine/services/LocalAdNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/services/AdOverlayLayout.h"
#include "engine/services/Browser.h"

namespace engine {

namespace {

constexpr std::string_view kNetworkName = "House Ads";
constexpr std::string_view kCurrency = "USD";
// An offline device knows at once that a request cannot go out.
constexpr float kOfflineAnswerSeconds = 0.0f;
// The consent file holds one short word; anything longer is not ours.
constexpr std::streamsize kMaxConsentFileBytes = 64;
// Requests in flight at once in a busy session: five placements, their retries and the consent.
constexpr std::size_t kReservedTasks = 32;
// The ad unit that previews show.
constexpr std::string_view kPreviewAdUnit = "preview";

// Creatives are passed around as indexes into this table, and RollCreative takes its range from
// the table's size, so a new row is served without further changes. Ad state keeps the index, not
// a copy.
constexpr HousePromotion kPromotions[] = {
    {"Slope Rush Gold", "Six cars. One finger. No brakes.", "Race now",
     "https://games.example/gold", Color{0.95f, 0.33f, 0.16f, 1.0f},
     Color{1.0f, 0.86f, 0.2f, 1.0f}},
    {"Penguin Parade", "Collect every racer on the ice", "Play free",
     "https://games.example/penguins", Color{0.12f, 0.36f, 0.85f, 1.0f},
     Color{0.55f, 0.95f, 1.0f, 1.0f}},
    {"Avalanche Dash", "Outrun the mountain itself", "Get it", "https://games.example/avalanche",
     Color{0.45f, 0.16f, 0.72f, 1.0f}, Color{1.0f, 0.45f, 0.78f, 1.0f}},
    {"Snow Drift Rally", "Drift the powder, beat the clock", "Install",
     "https://games.example/drift", Color{0.06f, 0.55f, 0.42f, 1.0f},
     Color{0.85f, 1.0f, 0.45f, 1.0f}},
};

bool IsFullScreen(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
         format == AdFormat::AppOpen;
}

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const HousePromotion> HousePromotions() { return kPromotions; }

// On failure the result is empty and error holds the reason; on success error is left untouched.
std::optional<AdWatch> AdWatch::Parse(std::string_view text, std::string& error) {
  if (text == "end") return AdWatch{Mode::End, 0.0f};
  float seconds = 0.0f;
  // from_chars ignores the locale and skips no leading space. It stops at the first character it
  // can't use, so the end check is what refuses "5s", where parsing stops at the 's'.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The isfinite test is needed because from_chars accepts "nan", and NaN would pass both range
  // checks, as each comparison with it is false. With the limit of 600, "12.5" and "600" are
  // accepted and "601" is refused.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds < 0.0f || seconds > kMaxSeconds) {
    error = fmt::format("expects 'end' or a number of seconds from 0 to {}, got '{}'", kMaxSeconds,
                        text);
    return std::nullopt;
  }
  return AdWatch{Mode::Seconds, seconds};
}

// The match is exact and case-sensitive. "none" is refused too: the None value means that no
// preview was asked for and has no spelling here.
std::optional<AdPreview> ParseAdPreview(std::string_view text, std::string& error) {
  static constexpr std::pair<std::string_view, AdPreview> kNames[] = {
      {"interstitial", AdPreview::Interstitial},
      {"rewarded", AdPreview::Rewarded},
      {"banner", AdPreview::Banner},
      {"mrec", AdPreview::MRec},
      {"appopen", AdPreview::AppOpen},
      {"consent", AdPreview::Consent},
  };
  for (const auto& [name, preview] : kNames)
    if (text == name) return preview;
  error = fmt::format("expects interstitial, rewarded, banner, mrec, appopen or consent, got '{}'",
                      text);
  return std::nullopt;
}

double LocalAdNetwork::BaseEcpm(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return 9.0;
    case AdFormat::Rewarded:
      return 14.0;
    case AdFormat::Banner:
      return 0.45;
    case AdFormat::MRec:
      return 1.6;
    case AdFormat::AppOpen:
      return 6.5;
  }
  // Reached only by a value outside the enum; such a format would earn nothing.
  return 0.0;
}

// The settings are copied, but the network conditions are held by reference: they must outlive
// this object, and a change to them affects requests already waiting for their answer.
LocalAdNetwork::LocalAdNetwork(const AdNetworkSettings& settings, const NetworkConditions& network)
    : settings_(settings), network_(network), random_(settings.seed) {
  tasks_.reserve(kReservedTasks);
  due_.reserve(kReservedTasks);
  // Fills in only the stored answer. The consent status stays Unknown until
  // RequestConsentInfoUpdate has been answered, so ads are not yet allowed even after an earlier
  // "accepted".
  ReadRememberedConsent();
}

LocalAdNetwork::~LocalAdNetwork() = default;

// ---- Scheduling ---------------------------------------------------------------------------------

double LocalAdNetwork::CurrentTime() const { return clock_ ? clock_->unscaledTime() : now_; }

// Nothing runs inside this call, even with a delay of zero; the task waits for PollEvents to pick
// it. That keeps callbacks and events from firing in the middle of the caller's own code. The
// growing order number keeps tasks with the same due time in the order they were requested.
void LocalAdNetwork::Schedule(float delaySeconds, std::function<void()> run) {
  // Requests made by game code between event phases count from the clock as it reads then.
  tasks_.push_back(
      Task{CurrentTime() + std::max(delaySeconds, 0.0f), nextOrder_++, std::move(run)});
}

void LocalAdNetwork::PollEvents(World& world) {
  // Set before anything below can schedule, so that new tasks and due times are measured on the
  // same clock.
  clock_ = &world.time();
  now_ = clock_->unscaledTime();
  // Cleared after use, so a preview opens once rather than every frame. Setting it again through
  // settings() opens another.
  if (settings_.preview != AdPreview::None) {
    ShowPreview(settings_.preview);
    settings_.preview = AdPreview::None;
  }
  // A browser found in the world replaces the one given to SetBrowser; without one in the world,
  // the earlier pointer stays.
  if (BrowserService* browser = world.Service<BrowserService>()) browser_ = browser;
  // Runs before the due tasks are picked, so a focus change noticed now can be raised in this same
  // phase.
  WatchFocus(world);
  // Work that comes due while these run waits for the next frame. The due tasks move out in
  // place (no scratch buffer), so a frame with pending requests allocates nothing.
  due_.clear();
  // Compacts the waiting tasks towards the front. With A waiting, B due and C waiting, A stays in
  // slot 0, B moves to due_, C moves to slot 1, and the erase below drops the leftover slot. The
  // kept != i test avoids moving a task onto itself, which could lose its function.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (Time::Reached(now_, tasks_[i].due))
      due_.push_back(std::move(tasks_[i]));
    else if (kept != i)
      tasks_[kept++] = std::move(tasks_[i]);
    else
      ++kept;
  }
  tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(kept), tasks_.end());
  // std::sort does not keep equal elements in order, so the order number decides ties. Without it,
  // two events queued in the same frame could be raised the wrong way round.
  std::sort(due_.begin(), due_.end(), [](const Task& a, const Task& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Tasks run from due_ and not from tasks_, because a task may call Schedule, and growing tasks_
  // could move the very function that is running.
  for (Task& task : due_)
    task.run();
  due_.clear();
  // A headless viewer answers the consent dialog as a player who accepts would.
  if (overlay_.consentDialog && settings_.watch.mode != AdWatch::Mode::Off) AnswerConsent(true);
  // Closing an ad here can open a consent dialog that was waiting behind it. The automatic answer
  // above has already had its turn, so it takes that dialog in the next frame.
  AdvanceFullScreen();
  AdvanceViews();
}

void LocalAdNetwork::WatchFocus(World& world) {
  const InputSystem* input = InputSystem::Of(world);
  if (!input) return;
  const bool focused = input->focused();
  // The first reading is only stored: with no earlier state to compare, start-up raises no event.
  if (focused_ && *focused_ != focused)
    NotifyAppState(focused ? AppState::Foreground : AppState::Background);
  focused_ = focused;
}

void LocalAdNetwork::NotifyAppState(AppState state) {
  Schedule(0.0f, [this, state] { appStateChanged.Raise(state); });
}

// Draws happen in a fixed order, network failure first and then fill, and an early exit skips the
// later draw, so changing this order changes what a given seed produces. With a failure rate of
// 0.1 and a fill rate of 0.9, about 0.9 * 0.9 = 81% of requests get an ad.
std::optional<AdErrorCode> LocalAdNetwork::RollRequest() {
  if (network_.offline) return AdErrorCode::NoNetwork;
  if (random_.Value() < network_.failureRate) return AdErrorCode::NetworkTimeout;
  if (random_.Value() >= settings_.fillRate) return AdErrorCode::NoFill;
  return std::nullopt;
}

// For an interstitial, 9.0 / 1000 is 0.009 dollars per impression, and the random factor spreads
// that from 0.0054 to 0.0126.
double LocalAdNetwork::RollRevenue(AdFormat format) {
  // eCPM is dollars per thousand impressions; one impression pays a share around it.
  return BaseEcpm(format) / 1000.0 * static_cast<double>(random_.Range(0.6f, 1.4f));
}

// The result indexes kPromotions without a further check, so it must stay between 0 and the last
// row.
int LocalAdNetwork::RollCreative() {
  return random_.Range(0, static_cast<int>(std::size(kPromotions)));
}

// Revenue starts at zero because loading earns nothing; Show and PayViewImpression fill it in when
// the ad is seen.
AdInfo LocalAdNetwork::MakeInfo(AdFormat format, std::string_view adUnitId, int creative) {
  (void)creative;
  return AdInfo{std::string(adUnitId), std::string(AdFormatText(format)), std::string(kNetworkName),
                0.0};
}

// ---- The mediation SDK: full-screen placements ------------------------------------------------

std::optional<std::string> LocalAdNetwork::Initialize() {
  // A repeated call succeeds quietly and raises no second event, whether the first is still
  // pending or done.
  if (initialized_ || initializing_) return std::nullopt;
  initializing_ = true;
  Schedule(settings_.initializeSeconds, [this] {
    // Set before the event so that a handler can call Load straight away.
    initialized_ = true;
    initialized.Raise();
  });
  return std::nullopt;
}

// Finds or creates the entry for this format and ad unit; the same id under two formats gives two
// entries. Entries are held by pointer and stay for the life of the network, so a reference to one
// survives growth of the vector.
LocalAdNetwork::FullScreenPlacement& LocalAdNetwork::PlacementFor(AdFormat format,
                                                                  std::string_view adUnitId) {
  for (auto& placement : placements_)
    if (placement->format == format && placement->adUnitId == adUnitId) return *placement;
  auto& placement = placements_.emplace_back(std::make_unique<FullScreenPlacement>());
  placement->format = format;
  placement->adUnitId = std::string(adUnitId);
  return *placement;
}

void LocalAdNetwork::Load(AdFormat format, std::string_view adUnitId) {
  if (!IsFullScreen(format)) {
    Log::Warning("Ad network: {} ads load through their ad view, not Load", AdFormatText(format));
    return;
  }
  // Copied because the caller's text may be gone by the time a queued task uses it.
  const std::string id(adUnitId);
  const auto fail = [this, format, id](AdErrorCode code, float after) {
    Schedule(after, [this, format, id, code] { events(format).loadFailed.Raise(id, code); });
  };
  // These refusals come before the state changes, so the ad unit stays Idle and can be requested
  // again.
  if (id.empty()) return fail(AdErrorCode::InvalidAdUnit, 0.0f);
  if (!initialized_) return fail(AdErrorCode::NotInitialized, 0.0f);
  // The call returns without any event when a request is pending or an ad is ready or showing, so
  // a caller should not expect one answer per call.
  FullScreenPlacement& placement = PlacementFor(format, id);
  // One request at a time per ad unit; a ready or showing ad is not replaced.
  if (placement.state != FullScreenPlacement::State::Idle) return;
  if (network_.offline) return fail(AdErrorCode::NoNetwork, kOfflineAnswerSeconds);
  placement.state = FullScreenPlacement::State::Loading;
  Schedule(settings_.loadLatencySeconds, [this, &placement] {
    const AdFormat format = placement.format;
    const std::string id = placement.adUnitId;
    // The network is checked again at answer time, so a device that goes offline during the
    // latency still gets NoNetwork. The state returns to Idle before the event, which lets a
    // handler retry with Load at once.
    if (const std::optional<AdErrorCode> failure = RollRequest()) {
      placement.state = FullScreenPlacement::State::Idle;
      events(format).loadFailed.Raise(id, *failure);
      return;
    }
    // Ready is set before the loaded event, so a handler may call Show directly.
    placement.state = FullScreenPlacement::State::Ready;
    placement.creative = RollCreative();
    placement.info = MakeInfo(format, id, placement.creative);
    events(format).loaded.Raise(id, placement.info);
  });
}

bool LocalAdNetwork::IsReady(AdFormat format, std::string_view adUnitId) const {
  for (const auto& placement : placements_)
    if (placement->format == format && placement->adUnitId == adUnitId)
      return placement->state == FullScreenPlacement::State::Ready;
  return false;
}

// Searches without PlacementFor, so that showing an unknown ad unit fails without creating an
// entry for it.
void LocalAdNetwork::Show(AdFormat format, std::string_view adUnitId) {
  const std::string id(adUnitId);
  FullScreenPlacement* placement = nullptr;
  for (auto& p : placements_)
    if (p->format == format && p->adUnitId == id) placement = p.get();
  std::optional<AdErrorCode> failure;
  // Being unready is reported ahead of another ad being on screen. In the second case this
  // placement stays Ready, so the same ad can be shown later without a new load.
  if (!IsFullScreen(format) || !placement || placement->state != FullScreenPlacement::State::Ready)
    failure = AdErrorCode::FullscreenAdNotReady;
  else if (showing_ || overlay_.consentDialog)
    failure = AdErrorCode::FullscreenAdAlreadyShowing;
  if (failure) {
    AdInfo info = MakeInfo(format, id, 0);
    Schedule(0.0f, [this, format, id, code = *failure, info] {
      events(format).displayFailed.Raise(id, code, info);
    });
    return;
  }
  placement->state = FullScreenPlacement::State::Showing;
  // Rolled once here and stored, so that the displayed, paid, clicked and hidden events of one
  // showing all carry the same revenue.
  placement->info.revenue = RollRevenue(format);
  showing_ = Showing{format, placement, {}, CurrentTime(), false};
  StartFullScreen(format, placement->creative);
  // The info is copied into the task, so the events describe this showing whatever happens to the
  // placement before they are raised.
  Schedule(0.0f, [this, format, id, info = placement->info] {
    events(format).displayed.Raise(id, info);
    events(format).revenuePaid.Raise(id, info);
  });
}

// Fills the overlay only; callers set showing_ first, since advancing and closing need both.
void LocalAdNetwork::StartFullScreen(AdFormat format, int creative) {
  AdOverlayState::FullScreen screen;
  screen.format = format;
  screen.creative = creative;
  switch (format) {
    case AdFormat::Rewarded:
      screen.closeAfterSeconds = settings_.rewardedDurationSeconds;
      screen.closeShown = true;  // closing early is allowed; it forfeits the reward
      break;
    case AdFormat::AppOpen:
      screen.closeAfterSeconds = settings_.appOpenCloseDelaySeconds;
      break;
    default:
      screen.closeAfterSeconds = settings_.interstitialCloseDelaySeconds;
      break;
  }
  // A delay of zero gives the ad its close button from the start instead of after the next
  // advance.
  screen.closeShown = screen.closeShown || screen.closeAfterSeconds <= 0.0;
  overlay_.fullScreen = screen;
}

void LocalAdNetwork::AdvanceFullScreen() {
  if (!showing_ || !overlay_.fullScreen) return;
  AdOverlayState::FullScreen& screen = *overlay_.fullScreen;
  // Measured from the start time rather than summed per frame, so uneven frames add no drift.
  screen.elapsedSeconds = now_ - showing_->shownAt;
  const bool reachedEnd = Time::Reached(screen.elapsedSeconds, screen.closeAfterSeconds);
  if (reachedEnd) screen.closeShown = true;
  // This runs every frame, so rewardEarned keeps the reward to one per showing. An ad shown at 100
  // s with a 15 s duration pays at 115 s; closed at 112 s, it raises only the hidden event. The
  // placement is set for every rewarded ad, as only app-open ads from ShowAppOpenAd leave it null.
  if (showing_->format == AdFormat::Rewarded && reachedEnd && !showing_->rewardEarned &&
      !showing_->preview) {
    showing_->rewardEarned = true;
    const FullScreenPlacement& placement = *showing_->placement;
    events(AdFormat::Rewarded)
        .rewardReceived.Raise(placement.adUnitId, AdReward{"reward", 1}, placement.info);
  }
  // Checked after the reward, so a viewer that watches to the end earns it before the ad closes.
  // With a watch time of 4 s, a 15 s rewarded ad closes unrewarded.
  const AdWatch& watch = settings_.watch;
  if ((watch.mode == AdWatch::Mode::End && reachedEnd) ||
      (watch.mode == AdWatch::Mode::Seconds &&
       Time::Reached(screen.elapsedSeconds, watch.seconds))) {
    // An automatic viewer closes the ad even before its close button would show.
    screen.closeShown = true;
    CloseFullScreen();
  }
}

bool LocalAdNetwork::CloseFullScreen() {
  if (!showing_ || !overlay_.fullScreen || !overlay_.fullScreen->closeShown) return false;
  // Copied first, because the reset below destroys the details that the closing events need.
  const Showing closed = *showing_;
  showing_.reset();
  overlay_.fullScreen.reset();
  // Opens the dialog that LoadAndShowConsentFormIfRequired held back, now that the ad no longer
  // covers the screen.
  if (std::exchange(consentWaiting_, false)) overlay_.consentDialog = true;
  if (closed.placement) {
    FullScreenPlacement& placement = *closed.placement;
    // Idle again means that this ad is used up: the ad unit needs a new Load before the next Show.
    // Previews return here, before any event is queued.
    placement.state = FullScreenPlacement::State::Idle;
    if (closed.preview) return true;
    Schedule(0.0f, [this, format = closed.format, id = placement.adUnitId, info = placement.info] {
      events(format).hidden.Raise(id, info);
    });
  } else if (closed.appOpen.lock()) {
    // The network holds app-open ads weakly, so the ad is looked up again when the task runs. If
    // the game has released it by then, the overlay is still gone but no event is raised.
    Schedule(0.0f, [weak = closed.appOpen] {
      if (auto ad = weak.lock(); ad && !ad->destroyed_) ad->fullScreenContentClosed.Raise();
    });
  }
  return true;
}

const HousePromotion& LocalAdNetwork::CurrentPromotion() const {
  return kPromotions[overlay_.fullScreen ? overlay_.fullScreen->creative : 0];
}

// A click leaves the ad on screen; only CloseFullScreen removes it. A preview still opens its link
// but raises no event.
void LocalAdNetwork::ClickFullScreen() {
  if (!showing_) return;
  if (browser_) browser_->Open(CurrentPromotion().url);
  if (showing_->preview) return;
  if (showing_->placement) {
    Schedule(0.0f, [this, format = showing_->format, id = showing_->placement->adUnitId,
                    info = showing_->placement->info] { events(format).clicked.Raise(id, info); });
  } else {
    Schedule(0.0f, [weak = showing_->appOpen] {
      if (auto ad = weak.lock(); ad && !ad->destroyed_) ad->clicked.Raise();
    });
  }
}

// ---- The mediation SDK: ad views ----------------------------------------------------------------

LocalAdNetwork::AdViewPlacement* LocalAdNetwork::FindView(std::string_view adUnitId) {
  for (auto& view : views_)
    if (view->adUnitId == adUnitId) return view.get();
  return nullptr;
}

void LocalAdNetwork::CreateAdView(AdFormat format, std::string_view adUnitId,
                                  AdViewPosition position) {
  if (format != AdFormat::Banner && format != AdFormat::MRec) {
    Log::Warning("Ad network: {} ads are not shown in an ad view", AdFormatText(format));
    return;
  }
  // Views are matched by id alone, so a second call with the same id only moves the existing view,
  // even when it names another format.
  if (AdViewPlacement* existing = FindView(adUnitId)) {
    existing->position = position;
    RefreshOverlayViews();
    return;
  }
  auto& view = views_.emplace_back(std::make_unique<AdViewPlacement>());
  view->format = format;
  view->adUnitId = std::string(adUnitId);
  view->position = position;
  // Loading starts at once although the view is still hidden, so an ad may be ready when
  // ShowAdView is called.
  LoadView(*view);
  RefreshOverlayViews();
}

// Used for the first load and for each refresh. The loaded flag is left alone here, so during a
// refresh, and after a failed one, the previous ad stays on screen.
void LocalAdNetwork::LoadView(AdViewPlacement& view) {
  view.loading = true;
  const std::uint64_t generation = ++view.generation;
  const float latency = network_.offline ? kOfflineAnswerSeconds : settings_.loadLatencySeconds;
  AdViewPlacement* target = &view;
  Schedule(latency, [this, target, generation] {
    if (target->generation != generation) return;  // destroyed or reloaded meanwhile
    target->loading = false;
    // An ad view keeps trying: a failed load is tried again at the next refresh.
    target->refreshAt = now_ + settings_.adViewRefreshSeconds;
    // Checked at answer time and not at the request, so a view created just before the SDK is
    // ready can still succeed: with the default settings, start-up takes 0.2 s and the answer 1 s.
    if (!initialized_) {
      events(target->format).loadFailed.Raise(target->adUnitId, AdErrorCode::NotInitialized);
      return;
    }
    if (const std::optional<AdErrorCode> failure = RollRequest()) {
      events(target->format).loadFailed.Raise(target->adUnitId, *failure);
      return;
    }
    target->loaded = true;
    // Marks the new ad as unpaid; AdvanceViews pays for it once the view is shown. An ad that
    // arrives while hidden earns nothing until then.
    target->impressionPaid = false;
    target->creative = RollCreative();
    target->info = MakeInfo(target->format, target->adUnitId, target->creative);
    events(target->format).loaded.Raise(target->adUnitId, target->info);
    RefreshOverlayViews();
  });
}

// The flag limits each loaded ad to one payment, however many frames it is shown or how often it
// is hidden and shown again.
void LocalAdNetwork::PayViewImpression(AdViewPlacement& view) {
  view.impressionPaid = true;
  view.info.revenue = RollRevenue(view.format);
  events(view.format).revenuePaid.Raise(view.adUnitId, view.info);
}

// The refresh time is set when a load is answered, so with a 30 s interval an ad answered at 11 s
// is requested again at 41 s. A refresh time of zero means that no load has been answered, which
// is how a preview view avoids being refreshed.
void LocalAdNetwork::AdvanceViews() {
  for (auto& view : views_) {
    if (!view->shown) continue;
    if (view->loaded && !view->impressionPaid) PayViewImpression(*view);
    // A shown view is refreshed with a fresh ad now and then; a hidden one waits.
    if (!view->loading && Time::Reached(now_, view->refreshAt) && view->refreshAt > 0.0)
      LoadView(*view);
  }
}

void LocalAdNetwork::SetAdViewPosition(std::string_view adUnitId, AdViewPosition position) {
  if (AdViewPlacement* view = FindView(adUnitId)) view->position = position;
  RefreshOverlayViews();
}

void LocalAdNetwork::SetAdViewExtraParameter(std::string_view adUnitId, std::string_view key,
                                             std::string_view value) {
  if (AdViewPlacement* view = FindView(adUnitId))
    view->extraParameters.emplace_back(std::string(key), std::string(value));
}

void LocalAdNetwork::ShowAdView(std::string_view adUnitId) {
  if (AdViewPlacement* view = FindView(adUnitId)) view->shown = true;
  RefreshOverlayViews();
}

// The ad is kept, so showing the view again needs no load. If its refresh time passed while it was
// hidden, the next AdvanceViews requests a fresh one.
void LocalAdNetwork::HideAdView(std::string_view adUnitId) {
  if (AdViewPlacement* view = FindView(adUnitId)) view->shown = false;
  RefreshOverlayViews();
}

void LocalAdNetwork::DestroyAdView(std::string_view adUnitId) {
  std::erase_if(views_, [adUnitId](const auto& view) { return view->adUnitId == adUnitId; });
  RefreshOverlayViews();
}

// overlay_.views holds copies, so each change to a view that is drawn must be followed by this
// call. The order is that of creation, and TakePointer gives an overlapping spot to the earliest
// view.
void LocalAdNetwork::RefreshOverlayViews() {
  overlay_.views.clear();
  for (const auto& view : views_)
    overlay_.views.push_back(AdOverlayState::View{view->adUnitId, view->format, view->position,
                                                  view->creative, view->shown, view->loaded});
}

void LocalAdNetwork::ClickAdView(std::string_view adUnitId) {
  AdViewPlacement* view = FindView(adUnitId);
  if (!view || !view->shown || !view->loaded) return;
  if (browser_) browser_->Open(kPromotions[view->creative].url);
  // Captures copies, so the event needs nothing from the view when it is raised.
  Schedule(0.0f, [this, format = view->format, id = view->adUnitId, info = view->info] {
    events(format).clicked.Raise(id, info);
  });
}

// ---- Previews ---------------------------------------------------------------------------------

void LocalAdNetwork::ShowPreview(AdPreview preview) {
  const auto fullScreen = [this](AdFormat format) {
    if (showing_ || overlay_.consentDialog) return;
    FullScreenPlacement& placement = PlacementFor(format, kPreviewAdUnit);
    // Goes straight to Showing, without a load or any start-up of the SDK.
    placement.state = FullScreenPlacement::State::Showing;
    placement.creative = RollCreative();
    placement.info = MakeInfo(format, kPreviewAdUnit, placement.creative);
    showing_ = Showing{format, &placement, {}, CurrentTime(), false, true};
    StartFullScreen(format, placement.creative);
  };
  const auto view = [this](AdFormat format, AdViewPosition position) {
    if (FindView(kPreviewAdUnit)) return;
    auto& placed = views_.emplace_back(std::make_unique<AdViewPlacement>());
    placed->format = format;
    placed->adUnitId = std::string(kPreviewAdUnit);
    placed->position = position;
    // Marking the impression as already paid keeps AdvanceViews from raising revenue for a
    // preview.
    placed->shown = placed->loaded = placed->impressionPaid = true;
    placed->creative = RollCreative();
    placed->info = MakeInfo(format, kPreviewAdUnit, placed->creative);
    RefreshOverlayViews();
  };
  switch (preview) {
    case AdPreview::Interstitial:
      return fullScreen(AdFormat::Interstitial);
    case AdPreview::Rewarded:
      return fullScreen(AdFormat::Rewarded);
    case AdPreview::AppOpen:
      return fullScreen(AdFormat::AppOpen);
    case AdPreview::Banner:
      return view(AdFormat::Banner, AdViewPosition::BottomCenter);
    case AdPreview::MRec:
      return view(AdFormat::MRec, AdViewPosition::TopCenter);
    case AdPreview::Consent:
      if (showing_ || overlay_.consentDialog) return;
      // Tells AnswerConsent to drop the answer, so looking at the dialog can't change the player's
      // real choice.
      previewConsent_ = true;
      overlay_.consentDialog = true;
      return;
    case AdPreview::None:
      return;
  }
}

// ---- The mobile-ads SDK -------------------------------------------------------------------------

void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
  // Has its own flag, separate from the mediation start-up, and each call gets its own callback.
  // The flag is set before the callback, which may therefore load an ad at once.
  Schedule(settings_.initializeSeconds, [this, done = std::move(onComplete)] {
    mobileAdsInitialized_ = true;
    if (done) done();
  });
}

void LocalAdNetwork::LoadAppOpenAd(
    std::string_view adUnitId,
    std::function<void(std::shared_ptr<AppOpenAd>, AdSdkError)> onLoaded) {
  const std::string id(adUnitId);
  // Moves the callback out of the caller's parameter, so it can be used only once; each use below
  // returns at once.
  const auto answer = [this, &onLoaded](float after, std::string error) {
    Schedule(after, [done = std::move(onLoaded), error = std::move(error)] {
      if (done) done(nullptr, error);
    });
  };
  if (id.empty()) return answer(0.0f, "Invalid request: the ad unit id is empty");
  if (!mobileAdsInitialized_) return answer(0.0f, "Internal error: Mobile Ads is not initialised");
  if (network_.offline)
    return answer(kOfflineAnswerSeconds, "Network error: the device is offline (NoNetwork)");
  Schedule(settings_.loadLatencySeconds, [this, id, done = std::move(onLoaded)] {
    if (const std::optional<AdErrorCode> failure = RollRequest()) {
      if (done)
        done(nullptr,
             fmt::format("Request failed: {} (ad unit {})", AdErrorCodeName(*failure), id));
      return;
    }
    const int creative = RollCreative();
    // ShowAppOpenAd relies on weak_from_this, which works only for an object owned by a
    // shared_ptr. That ownership passes to the callback; with no callback, the ad is freed right
    // away.
    std::shared_ptr<AppOpenAd> ad(
        new AppOpenAd(*this, id,
                      fmt::format("{{ network: {}, creative: \"{}\", adUnit: {} }}", kNetworkName,
                                  kPromotions[creative].title, id)));
    ad->creative_ = creative;
    if (done) done(std::move(ad), std::nullopt);
  });
}

// A refused ad is not marked as shown, so one turned away because the screen was taken can be
// tried again.
void LocalAdNetwork::ShowAppOpenAd(AppOpenAd& ad) {
  std::weak_ptr<AppOpenAd> weak = ad.weak_from_this();
  std::string failure;
  if (!ad.CanShowAd())
    failure = "The ad has already been shown or destroyed";
  else if (showing_ || overlay_.consentDialog)
    failure = "Another full-screen ad is showing";
  if (!failure.empty()) {
    Schedule(0.0f, [weak, failure] {
      if (auto held = weak.lock(); held && !held->destroyed_)
        held->fullScreenContentFailed.Raise(failure);
    });
    return;
  }
  // Set as soon as the ad takes the screen and never undone, so each ad object is shown once.
  ad.shown_ = true;
  showing_ = Showing{AdFormat::AppOpen, nullptr, weak, CurrentTime(), false};
  StartFullScreen(AdFormat::AppOpen, ad.creative_);
  const double revenue = RollRevenue(AdFormat::AppOpen);
  // The value is in millionths of a dollar, rounded to the nearest. At the base rate of 6.5 per
  // thousand, one impression is 0.0065 dollars, or 6500.
  const AdValue value{static_cast<std::int64_t>(std::llround(revenue * 1e6)),
                      std::string(kCurrency)};
  Schedule(0.0f, [weak, value] {
    auto held = weak.lock();
    if (!held || held->destroyed_) return;
    held->fullScreenContentOpened.Raise();
    held->impressionRecorded.Raise();
    held->paid.Raise(value);
  });
}

// ---- Consent ------------------------------------------------------------------------------------

void LocalAdNetwork::ReadRememberedConsent() {
  // Without a file there is nothing to remember between runs, and the player is asked in each one.
  if (settings_.consentFile.empty()) return;
  std::error_code error;
  if (!std::filesystem::exists(settings_.consentFile, error)) return;
  std::ifstream in(settings_.consentFile, std::ios::binary);
  std::string text(static_cast<std::size_t>(kMaxConsentFileBytes), '\0');
  in.read(text.data(), kMaxConsentFileBytes);
  // A file shorter than the buffer ends the read early, so the text is cut to the bytes really
  // read. For "accepted" with its line end that is 9, and the loop below trims it to 8.
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  if (text == "accepted") {
    consentAnswer_ = true;
  } else if (text == "declined") {
    consentAnswer_ = false;
  } else {
    Log::Warning("Ad consent: {} does not hold 'accepted' or 'declined'; the player is asked again",
                 settings_.consentFile.string());
  }
}

void LocalAdNetwork::RememberConsent(bool accepted) {
  // Kept in memory before the write, so a failed write doesn't lose the answer for this run.
  consentAnswer_ = accepted;
  if (settings_.consentFile.empty()) return;
  std::error_code error;
  // A failure here is not reported by itself, as the write below then fails and is logged.
  std::filesystem::create_directories(settings_.consentFile.parent_path(), error);
  std::ofstream out(settings_.consentFile, std::ios::binary | std::ios::trunc);
  out << (accepted ? "accepted\n" : "declined\n");
  // Output is buffered, so without the flush a full disk could go unnoticed by the check that
  // follows.
  out.flush();
  if (!out)
    Log::Error("Ad consent: cannot write {}; the answer holds for this run only",
               settings_.consentFile.string());
}

void LocalAdNetwork::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                              std::function<void(AdSdkError)> onDone) {
  (void)parameters;
  // An offline request reports an error and leaves the consent status as it was.
  if (network_.offline) {
    Schedule(kOfflineAnswerSeconds, [done = std::move(onDone)] {
      if (done) done("Error making request: the device is offline");
    });
    return;
  }
  Schedule(settings_.loadLatencySeconds, [this, done = std::move(onDone)] {
    // Tests whether an answer exists, not what it was: a remembered "declined" also gives
    // Obtained, so the player is not asked again. CanRequestAds is what tells the two apart.
    if (!settings_.consentRequired)
      consentStatus_ = ConsentStatus::NotRequired;
    else
      consentStatus_ = consentAnswer_ ? ConsentStatus::Obtained : ConsentStatus::Required;
    if (done) done(std::nullopt);
  });
}

ConsentStatus LocalAdNetwork::consentStatus() const { return consentStatus_; }

// Unknown and Required both refuse. A missing answer compares unequal to true, so it counts as a
// refusal as well.
bool LocalAdNetwork::CanRequestAds() const {
  return consentStatus_ == ConsentStatus::NotRequired ||
         (consentStatus_ == ConsentStatus::Obtained && consentAnswer_ == true);
}

void LocalAdNetwork::LoadAndShowConsentFormIfRequired(std::function<void(AdSdkError)> onDismissed) {
  // An Unknown status also ends here, with no dialog and no error, so RequestConsentInfoUpdate
  // must have been answered first for the form to appear.
  if (consentStatus_ != ConsentStatus::Required) {
    Schedule(0.0f, [done = std::move(onDismissed)] {
      if (done) done(std::nullopt);
    });
    return;
  }
  if (network_.offline) {
    Schedule(kOfflineAnswerSeconds, [done = std::move(onDismissed)] {
      if (done) done("The consent form could not load: the device is offline");
    });
    return;
  }
  // Held until AnswerConsent, which may come many frames later and after a full-screen ad has
  // closed.
  consentDismissed_ = std::move(onDismissed);
  // The dialog takes every touch: over a full-screen ad it would leave that ad's close button
  // out of reach. It opens once the ad is closed.
  if (showing_) {
    consentWaiting_ = true;
    return;
  }
  overlay_.consentDialog = true;
}

void LocalAdNetwork::AnswerConsent(bool accepted) {
  if (!overlay_.consentDialog) return;
  overlay_.consentDialog = false;
  if (std::exchange(previewConsent_, false)) return;
  RememberConsent(accepted);
  // Declining also counts as Obtained, since the question has been answered.
  consentStatus_ = ConsentStatus::Obtained;
  Schedule(0.0f, [done = std::move(consentDismissed_)] {
    if (done) done(std::nullopt);
  });
  // A moved-from std::function may still hold something, so it is emptied explicitly.
  consentDismissed_ = nullptr;
}

// Returns the status to Unknown, so a new RequestConsentInfoUpdate is needed before the form can
// show again. A file that doesn't exist is not an error here.
void LocalAdNetwork::ResetConsent() {
  consentAnswer_.reset();
  consentStatus_ = ConsentStatus::Unknown;
  if (settings_.consentFile.empty()) return;
  std::error_code error;
  std::filesystem::remove(settings_.consentFile, error);
}

// ---- The pointer --------------------------------------------------------------------------------

bool LocalAdNetwork::TakePointer(bool pressed, bool held, bool released, Vector2 position) {
  // Read before it is cleared: in the frame of the release the pointer is no longer held, yet the
  // code below must still know that the gesture began on an overlay.
  const bool gesture = pointerGesture_;
  if (!held) pointerGesture_ = false;
  const AdOverlayLayout layout(screenSize_);
  // The dialog is checked first, then the full-screen ad, then the views, and the first two take
  // the pointer wherever it is.
  if (overlay_.consentDialog) {
    if (released) {
      if (AdOverlayLayout::Contains(layout.acceptButton, position))
        AnswerConsent(true);
      else if (AdOverlayLayout::Contains(layout.declineButton, position))
        AnswerConsent(false);
    }
    // Remembers the press, so the rest of the gesture stays away from the game even if the overlay
    // disappears before the release.
    if (pressed && held) pointerGesture_ = true;
    return true;
  }
  if (overlay_.fullScreen) {
    // A button acts on the release that ends the press it began with, as the game's do.
    if (released && (gesture || pressed)) {
      // A press that began in the game before the ad opened sets neither flag, so its release is
      // taken without closing or clicking anything. Until the close button shows, a release on its
      // spot is tested against the call to action only.
      if (overlay_.fullScreen->closeShown &&
          AdOverlayLayout::Contains(layout.closeButton, position))
        CloseFullScreen();
      else if (AdOverlayLayout::Contains(layout.callToAction, position))
        ClickFullScreen();
    }
    if (pressed && held) pointerGesture_ = true;
    return true;
  }
  // A press that began on an ad view clicks only if it is released over a view; dragging off and
  // letting go cancels it. Both are kept from the game.
  if (gesture) {
    if (released) {
      for (const AdOverlayState::View& view : overlay_.views)
        if (view.shown && view.loaded &&
            AdOverlayLayout::Contains(layout.View(view.format, view.position), position)) {
          ClickAdView(view.adUnitId);
          break;
        }
    }
    return true;
  }
  // Only a new press can start a gesture on a view. A drag that began in the game and passes over
  // a banner falls through to false, so the game keeps it to the end.
  if (pressed) {
    for (const AdOverlayState::View& view : overlay_.views)
      if (view.shown && view.loaded &&
          AdOverlayLayout::Contains(layout.View(view.format, view.position), position)) {
        if (held)
          pointerGesture_ = true;
        else
          ClickAdView(view.adUnitId);  // pressed and let go within one frame
        return true;
      }
  }
  return false;
}

}  // namespace engine
