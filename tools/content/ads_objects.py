# The advertising objects of the loading scene, which live for the whole run: the ad controller
# with the panels it shows (the cover before an interstitial, "no video" and "offline banner"
# notices, the banner's backing strip) on a canvas above every screen, and the app-open ad
# controller. make_loading.py adds them with one call.
from scene_json import comp, obj, rect

INK = [0.13, 0.17, 0.32, 1]
WHITE = [1, 1, 1, 1]
ROOT = "/AdsManager"
CANVAS = ROOT + "/AdsCanvas"

def _label(name, anchor, pos, size, text, font, color=INK):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment="MiddleCenter")])

def _hide(target):
    return {"target": target, "method": "SetActive", "argument": False, "component": "GameObject"}

def _notice(name, title, body):
    # A dimmed screen with a card and an OK button that closes it.
    path = CANVAS + "/" + name
    return obj(name, [rect((0, 0), (1, 1)), comp("Image", color=[0, 0, 0, 0.6]), comp("Button")], [
        obj("Card", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (880, 560)), comp("Image", sprite="rounded", color=[1, 1, 1, 0.97])], [
            _label("Title", (0.5, 1), (0, -90), (800, 90), title, 64),
            _label("Body", (0.5, 0.5), (0, 20), (780, 200), body, 46, INK[:3] + [0.85]),
            obj("OkButton", [rect((0.5, 0), (0.5, 0), (0, 100), (360, 120)), comp("Image", sprite="rounded", color=[0.2, 0.62, 1, 1]),
                             comp("Button", onClick=[_hide(path)])], [
                _label("Label", (0.5, 0.5), (0, 0), (360, 120), "OK", 56, WHITE)]),
        ]),
    ], active=False)

def ad_objects(pause_timer=None):
    """The objects to add to the loading scene. `pause_timer` is the path of the ORLA_AdPauseTimer
    the controller consults; without one, the timer sits on the controller's own object."""
    canvas = obj("AdsCanvas", [rect((0, 0), (1, 1)), comp("Canvas", sortOrder=50)], [
        obj("DummyBanner", [rect((0, 0), (1, 0), (0, 75), (0, 150)), comp("Image", color=[0.08, 0.1, 0.18, 0.85], raycastTarget=False)], active=False),
        obj("AdLoadingScreen", [rect((0, 0), (1, 1)), comp("Image", color=[0.08, 0.1, 0.18, 0.92])], [
            _label("Title", (0.5, 0.5), (0, 40), (1000, 120), "Ad on its way…", 80, WHITE),
            _label("Hint", (0.5, 0.5), (0, -70), (1000, 80), "the race goes on right after", 48, [1, 1, 1, 0.8]),
        ], active=False),
        _notice("RewardAdPanel", "No video right now", "There is no video to watch at the moment.\nPlease try again in a little while."),
        _notice("BannerAdClickPanel", "You are offline", "Connect to the internet\nto open this offer."),
    ])
    controller = comp("MediationAdController", adLoadingScreen=CANVAS + "/AdLoadingScreen", rewardAdPanel=CANVAS + "/RewardAdPanel",
                      bannerAdClickPanel=CANVAS + "/BannerAdClickPanel", dummyBanner=CANVAS + "/DummyBanner",
                      pauseTimer=pause_timer or ROOT, animator=ROOT)
    # The animator is switched on once the mediation SDK has started.
    animator = comp("Animator")
    animator["enabled"] = False
    return [
        obj("AdsManager", [controller, animator] + ([] if pause_timer else [comp("ORLA_AdPauseTimer")]), [canvas]),
        obj("AppOpenAdController", [comp("AppOpenAdController")]),
    ]
