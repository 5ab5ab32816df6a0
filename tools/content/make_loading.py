# Writes content/scenes/loading.json, the scene the game opens with. Run it from the content folder.
from scene_json import compact as _compact, comp, obj, rect
from ads_objects import ad_objects
from cloud_objects import cloud_objects, PAUSE_TIMER
from notification_objects import add_notifications
def compact(obj, header): return _compact(obj, header, ascii_only=False)
def label(name, anchor, pos, size, text, font, color=(1,1,1,1), align="MiddleCenter"):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment=align)])
def shape(name, anchor, pos, size, sprite, color, children=()):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Image", sprite=sprite, color=list(color))], children)

# ---------------------------------------------------------------------------------------------
# The tips: one picked at random for the card, and the short reminders the line under the bar
# cycles through while the bar fills.
TIPS = [
    "Drag left and right to steer: the car follows your finger, not the screen edge.",
    "Small slides steer best. Keep your finger moving gently and the car stays in its lane.",
    "Lift your finger to pause: the clock eases to a standstill.",
    "Touch the screen again to carry on from exactly where you stopped.",
    "Jump pads launch you into the air. Steer while you glide to land where you like.",
    "Every landing gives a burst of speed, so a jump pad is a shortcut worth taking.",
    "Stray past the edge of the slide and your car takes off. Mind the landing!",
    "Bumpers shove the cars that touch them. Use them to push past your rivals.",
    "A car that bumps into you slows down for a moment. Keep clear of crowds.",
    "Only a fall onto the ground below fails a level. Stay on the slide!",
    "Crossing the finish line always completes the level, whatever your place.",
    "Watch the progress bar at the top: it shows how far the finish line is.",
]
REMINDERS = [
    "Drag to steer",
    "Lift your finger to pause",
    "Touch again to carry on",
    "Jump pads launch you",
    "Bumpers shove the others",
    "Cross the finish line to win",
]

DARK = [0.12, 0.17, 0.32, 1]
canvas = obj("LoadingCanvas", [rect((0,0),(1,1)), comp("Canvas")], [
    obj("Background", [rect((0,0),(1,1)), comp("Image", color=[0.16,0.45,0.85,1])]),
    # Snowy hills along the bottom, a sun behind them.
    shape("Sun", (0.8,0.9), (0,0), (280,280), "circle", [1,0.86,0.35,1]),
    shape("FarHill", (0.2,0), (0,40), (1500,700), "circle", [0.78,0.88,1,1]),
    shape("NearHill", (0.85,0), (0,-60), (1400,600), "circle", [0.93,0.97,1,1]),
    label("Title", (0.5,0.74), (0,0), (1000,200), "TOBOGGAN", 160),
    label("Subtitle", (0.5,0.74), (0,-130), (1000,80), "one-finger slide racing", 56, [1,1,1,0.9]),
    shape("TipCard", (0.5,0.5), (0,0), (920,340), "rounded", [1,1,1,0.92], [
        obj("Tip", [rect((0,0),(1,1),(0,0),(-80,-60)), comp("Text", text="", fontSize=50, color=DARK, alignment="MiddleCenter")]),
    ]),
    shape("Bar", (0.5,0.33), (0,0), (800,56), "rounded", [0,0,0,0.3], [
        obj("Fill", [rect((0,0),(1,1)), comp("Image", sprite="rounded", color=[1,0.8,0.2,1], fillAmount=0, fillMethod="Horizontal")]),
    ]),
    label("Loading", (0.5,0.33), (0,-80), (800,70), "loading…", 48, [1,1,1,0.95]),
    obj("Tooltip", [rect((0,0),(1,0),(0,260),(-120,90)), comp("Text", text="", fontSize=52, color=DARK[:3]+[0], alignment="MiddleCenter"),
                    comp("LoadingTooltip", tooltipText="/LoadingCanvas/Tooltip", tips=REMINDERS, fadeDuration=1, displayDuration=3)]),
    label("Version", (1,0), (-150,60), (220,60), "", 36, DARK[:3]+[0.8], "MiddleRight"),
])

scene = {"objects": [
    # What lives for the whole run, from this first scene on: the level flow with its loading
    # bar, and haptic feedback (so the stored vibration choice is read before any race asks).
    obj("LevelLoader", [comp("LevelLoader", isInitScene=True, fillImage="/LoadingCanvas/Bar/Fill", duration=7)]),
    obj("HapticManager", [comp("HapticManager")]),
    obj("LoadingTips", [comp("LoadingTips", tips=TIPS, tipText="/LoadingCanvas/TipCard/Tip", versionText="/LoadingCanvas/Version")]),
    obj("MainCamera", tag="MainCamera", components=[comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=100, backgroundColor=[0.16,0.45,0.85,1])]),
    canvas,
] + cloud_objects() + ad_objects(PAUSE_TIMER)}
add_notifications(scene, canvas)
open("scenes/loading.json","w").write(compact(scene,"The loading scene the game opens with: the loading bar, a tip, the version, and what lives for the whole run."))
