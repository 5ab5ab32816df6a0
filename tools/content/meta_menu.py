# The main menu's welcome gift (the animal claim panel) and its daily-reward calendar, added to
# the menu scene by add_to_menu(). Run through make_player_selection.py.
from scene_json import comp, obj, rect

INK = [0.13, 0.17, 0.32, 1]
WHITE = [1, 1, 1, 1]
C = "/MenuCanvas"

def _call(target, method, argument=None, component=None):
    c = {"target": target, "method": method}
    if component: c["component"] = component
    if argument is not None: c["argument"] = argument
    return c
def _show(target, shown):
    return _call(target, "SetActive", shown, component="GameObject")
def _label(name, anchor, pos, size, text, font, color=INK):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment="MiddleCenter")])
def _button(name, anchor, pos, size, sprite, text, font, on_click=(), active=True):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Image", sprite=sprite, color=WHITE), comp("Button", onClick=list(on_click))],
               [obj("Label", [rect((0, 0), (1, 1)), comp("Text", text=text, fontSize=font, color=WHITE, alignment="MiddleCenter")])],
               active=active)
def _blob(name, pos, size, sprite, color=WHITE):
    """One round or rounded piece of an animal's face, placed from the face's centre."""
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), pos, size), comp("Image", sprite=sprite, color=list(color))])

# ---------------------------------------------------------------------------------------------
# The animals of the welcome gift, drawn from round pieces on an 800 x 800 face (shown at about
# half size once popped in). Each has a name and a voice of the game's procedural sounds.
def _eyes(y=60, apart=130, size=90):
    return [_blob("EyeL", (-apart, y), (size, size), "circle", [0.1, 0.1, 0.14, 1]),
            _blob("EyeR", (apart, y), (size, size), "circle", [0.1, 0.1, 0.14, 1]),
            _blob("ShineL", (-apart + 18, y + 20), (size * 0.3, size * 0.3), "circle"),
            _blob("ShineR", (apart + 18, y + 20), (size * 0.3, size * 0.3), "circle")]

def _cow():
    return [_blob("HornL", (-250, 300), (120, 160), "pill_gold"), _blob("HornR", (250, 300), (120, 160), "pill_gold"),
            _blob("EarL", (-360, 170), (220, 130), "pill", [0.95, 0.95, 0.95, 1]), _blob("EarR", (360, 170), (220, 130), "pill", [0.95, 0.95, 0.95, 1]),
            _blob("Head", (0, 20), (560, 620), "rounded_white"),
            _blob("Spot1", (-150, 200), (200, 200), "circle_navy"), _blob("Spot2", (190, -40), (150, 150), "circle_navy")] + _eyes() + [
            _blob("Muzzle", (0, -180), (460, 250), "pill_pink"),
            _blob("NostrilL", (-90, -180), (70, 70), "circle", [0.6, 0.25, 0.35, 1]), _blob("NostrilR", (90, -180), (70, 70), "circle", [0.6, 0.25, 0.35, 1])]

def _sheep():
    wool = [(-230, 220), (0, 300), (230, 220), (-300, 20), (300, 20), (-220, -200), (220, -200), (0, -270)]
    return [_blob("Wool%d" % i, p, (300, 300), "circle_white") for i, p in enumerate(wool)] + [
            _blob("EarL", (-300, 90), (200, 110), "pill", [0.35, 0.33, 0.38, 1]), _blob("EarR", (300, 90), (200, 110), "pill", [0.35, 0.33, 0.38, 1]),
            _blob("Face", (0, 0), (400, 480), "pill", [0.35, 0.33, 0.38, 1]),
            _blob("Fringe", (0, 210), (300, 180), "circle_white")] + _eyes(y=20, apart=90, size=80) + [
            _blob("Nose", (0, -150), (90, 60), "pill_pink")]

def _duck():
    return [_blob("Head", (0, 0), (640, 640), "circle_gold"),
            _blob("Tuft", (0, 330), (120, 120), "circle_gold")] + _eyes(y=90, apart=140, size=100) + [
            _blob("Beak", (0, -120), (380, 150), "pill_orange"),
            _blob("BeakLine", (0, -120), (300, 14), "pill", [0.75, 0.35, 0.1, 1]),
            _blob("CheekL", (-230, -60), (90, 90), "circle_pink"), _blob("CheekR", (230, -60), (90, 90), "circle_pink")]

def _pig():
    return [_blob("EarL", (-220, 280), (200, 200), "rounded_pink"), _blob("EarR", (220, 280), (200, 200), "rounded_pink"),
            _blob("Head", (0, 0), (640, 600), "circle_pink")] + _eyes(y=90, apart=140, size=80) + [
            _blob("Snout", (0, -110), (280, 190), "pill", [0.93, 0.45, 0.6, 1]),
            _blob("NostrilL", (-55, -110), (55, 80), "pill", [0.6, 0.2, 0.32, 1]), _blob("NostrilR", (55, -110), (55, 80), "pill", [0.6, 0.2, 0.32, 1])]

ANIMALS = [("Cow", "cow", _cow), ("Sheep", "sheep", _sheep), ("Duck", "duck", _duck), ("Pig", "pig", _pig)]

CP = C + "/ClaimPanel"
def _claim_panel():
    # The window sits below the medium rectangle that shows at the top centre with each animal
    # and above the banner strip, so that no ad covers the title or the claim button.
    window = CP + "/Window"
    return obj("ClaimPanel", [rect((0, 0), (1, 1)), comp("Image", color=[0.05, 0.08, 0.15, 0.9])], [
        obj("Window", [rect((0.5, 0.5), (0.5, 0.5), (0, -315), (900, 990)), comp("Image", sprite="panel", color=WHITE)], [
            _label("Title", (0.5, 1), (0, -70), (820, 100), "NEW FRIENDS!", 72),
            _label("Hint", (0.5, 1), (0, -145), (820, 56), "claim every animal, one at a time", 36, color=[0.13, 0.17, 0.32, 0.7]),
            obj("Stage", [rect((0.5, 0.5), (0.5, 0.5), (0, 30), (440, 420)), comp("Image", sprite="circle", color=[0.85, 0.93, 1, 1])]),
        ] + [obj("Animal%d" % i, [rect((0.5, 0.5), (0.5, 0.5), (0, 30), (600, 600)), comp("Animator", defaultState="Idle")],
                 make(), active=False)
             for i, (_, _, make) in enumerate(ANIMALS)] + [
            obj("NameBadge", [rect((0.5, 0), (0.5, 0), (0, 250), (480, 96)), comp("Image", sprite="pill", color=[0.9, 0.94, 1, 1])], [
                obj("Name", [rect((0, 0), (1, 1)), comp("Text", text="", fontSize=64, color=INK, alignment="MiddleCenter")])]),
            _button("ClaimButton", (0.5, 0), (0, 110), (480, 120), "pill_green", "CLAIM", 72),
        ]),
    ])

# ---------------------------------------------------------------------------------------------
# The daily-reward calendar: seven days, each with its three looks (locked, ready to claim,
# claimed). Day 7 gives an animal as well as coins.
DAYS = [("Coins", 50), ("Coins", 75), ("Coins", 100), ("Animal", 0), ("Coins", 150), ("Coins", 200), ("CoinsAndAnimal", 300)]
DP = C + "/DailyPanel"
def _reward_text(kind, amount):
    return {"Coins": "%d coins" % amount, "Animal": "an animal", "CoinsAndAnimal": "%d coins\n+ animal" % amount}[kind]

def _day(i, kind, amount):
    x, y = [(-280, 0), (0, 0), (280, 0), (-280, -300), (0, -300), (280, -300), (0, -600)][i]
    wide = i == 6
    size = (800 if wide else 250, 270)
    body = lambda name, sprite, color, texts, active, extra=(): obj(name, [rect((0, 0), (1, 1)), comp("Image", sprite=sprite, color=list(color))] + list(extra),
                                                                    texts, active=active)
    day_text = lambda color: [_label("Day", (0.5, 1), (0, -45), (240, 60), "DAY %d" % (i + 1), 44, color=color),
                              _label("Reward", (0.5, 0.5), (0, -15), (size[0] - 20, 110), _reward_text(kind, amount), 38, color=color)]
    return obj("Day%d" % i, [rect((0.5, 1), (0.5, 1), (x, y - 370), size)], [
        body("Lock", "rounded", [0.8, 0.83, 0.88, 1], day_text([0.35, 0.38, 0.45, 1]) + [
            _blob("Padlock", (0, -95) if not wide else (300, 0), (56, 50), "rounded_grey")], True),
        body("Claim", "rounded_gold", WHITE, day_text(WHITE) + [
            _label("Tap", (0.5, 0), (0, 35), (240, 50), "CLAIM!", 40, color=WHITE)], False,
            [comp("Button", onClick=[_call("/DailyRewardSystem", "ClaimReward", i)]),
             comp("SpringScaleAnimation", scaleFactor=0.15, frequency=3, damping=0.7)]),
        body("Claimed", "rounded_green", WHITE, day_text(WHITE) + [
            _label("Tick", (0.5, 0), (0, 35), (240, 50), "claimed", 38, color=WHITE)], False),
    ])

def _daily_panel():
    return obj("DailyPanel", [rect((0, 0), (1, 1)), comp("Image", color=[0.05, 0.08, 0.15, 0.75]),
                              comp("UIOverlap", overlap=C + "/HandIndication")], [
        obj("Window", [rect((0.5, 0.5), (0.5, 0.5), (0, 40), (940, 1420)), comp("Image", sprite="panel", color=WHITE)], [
            _label("Title", (0.5, 1), (0, -90), (860, 110), "DAILY REWARDS", 80),
            _label("Hint", (0.5, 1), (0, -180), (860, 60), "come back every day for the next one", 38, color=[0.13, 0.17, 0.32, 0.7]),
        ] + [_day(i, kind, amount) for i, (kind, amount) in enumerate(DAYS)] + [
            _button("CloseButton", (0.5, 0), (0, 100), (420, 120), "pill_orange", "CLOSE", 60, [_show(DP, False)]),
        ]),
    ], active=False)

def _daily_button():
    return _button("DailyButton", (0, 0.69), (150, 0), (240, 110), "pill_gold", "DAILY", 48, [_show(DP, True)])

def add_to_menu(scene, canvas, player="/Preview"):
    """Adds the claim panel, the calendar and its button to the menu canvas (under its loading
    cover) and their systems to the scene. The menu's player character stays hidden until the
    claim sequence is over."""
    loading = canvas["children"].pop()
    canvas["children"] += [_daily_button(), _daily_panel(), _claim_panel(), loading]
    for o in scene["objects"]:
        if o["name"] == player.strip("/"): o["active"] = False
    window = CP + "/Window"
    scene["objects"] += [
        obj("AnimalClaimSystem", [
            comp("AnimalClaimSystem", panel=CP, animalNameText=window + "/NameBadge/Name", claimButton=window + "/ClaimButton",
                 animals=[window + "/Animal%d" % i for i in range(len(ANIMALS))], animalName=[a[0] for a in ANIMALS],
                 animalSounds=[a[1] for a in ANIMALS], player=player, audioSource="/AnimalClaimSystem"),
            comp("AudioSource", playOnAwake=False, volume=0.9)]),
        obj("DailyRewardSystem", [comp("DailyRewardSystem", interval="OneDay", rewardButtons=[
            {"rewardType": kind, "rewardAmount": amount,
             "animalTemplate": (window + "/Animal%d" % (i % len(ANIMALS))) if "Animal" in kind else None,
             "claimObj": DP + "/Window/Day%d/Claim" % i, "lockObj": DP + "/Window/Day%d/Lock" % i,
             "claimedObj": DP + "/Window/Day%d/Claimed" % i}
            for i, (kind, amount) in enumerate(DAYS)])]),
    ]
