# Writes content/scenes/player_selection.json, the main menu. Run it from the content folder.
from scene_json import compact, comp, obj, rect
import meta_menu

def call(target, method, argument=None, component=None):
    c = {"target": target, "method": method}
    if component: c["component"] = component
    if argument is not None: c["argument"] = argument
    return c
def show(target, shown):
    return call(target, "SetActive", shown, component="GameObject")

INK = [0.13, 0.17, 0.32, 1]      # dark text on light panels
GAP = [0.97, 0.98, 1, 1]         # the light ring between a frame and its picture
WHITE = [1, 1, 1, 1]
def label(name, anchor, pos, size, text, font, color=INK, align="MiddleCenter"):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment=align)])
def fill_label(text, font, color=WHITE):
    return obj("Label", [rect((0, 0), (1, 1)), comp("Text", text=text, fontSize=font, color=list(color), alignment="MiddleCenter")])
def button(name, anchor, pos, size, sprite, text, font, on_click, text_color=WHITE, color=WHITE, extra=(), active=True):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Image", sprite=sprite, color=list(color)),
                      comp("Button", onClick=on_click)] + list(extra),
               [fill_label(text, font, text_color)] if text else [], active=active)

# ---------------------------------------------------------------------------------------------
# The characters: each comes with its car (the race's car models, by the same index), a name, a
# picture and a voice. The last two are locked until a rewarded ad unlocks them.
CHARACTERS = [  # name, picture, voice
    ("Fox", "circle_orange", "fox"),
    ("Panda", "circle_white", "panda"),
    ("Frog", "circle_green", "frog"),
    ("Penguin", "circle_navy", "penguin"),
]
LOCKED_CHARACTERS = (2, 3)
# The profile frames: the ring around the player's picture. The last two are locked.
FRAMES = ["rounded_gold", "rounded_blue", "rounded_green", "rounded_red", "rounded_purple", "rounded_pink"]
LOCKED_FRAMES = (4, 5)

C = "/MenuCanvas"
SEL = "/PlayerSelection"

# The 3D preview: every character's car on a podium, one shown at a time; a drag on it turns it.
preview = obj("Preview", children=[
    obj("Podium", [comp("MeshRenderer", mesh="cylinder", color=[0.95, 0.97, 1, 1])], pos=[0, -0.25, 0], scale=[4.6, 0.5, 4.6]),
] + [{"template": "../prefabs/car_%d.json" % i, "name": "Car%d" % i, "active": i == 0,
      "transform": {"rotation": [0, 215, 0]},
      "components": [comp("BoxCollider", isTrigger=False, size=[2.4, 2.2, 3.4], center=[0, 1, 0]),
                     comp("CharacterPreviewController", rotationSpeed=200, moveSpeed=0.01)]}
     for i in range(len(CHARACTERS))])

camera = obj("MenuCamera", tag="MainCamera", pos=[0, 4.5, 11.5], rot=[23.5, 180, 0], components=[
    comp("Camera", fieldOfView=45, nearClipPlane=0.3, farClipPlane=200, backgroundColor=[0.55, 0.8, 1, 1])])

# ---- The top bar: the player's profile (frame, picture, name), settings and quit. ------------
top = obj("TopBar", [rect((0, 1), (1, 1), (0, -130), (0, 260))], [
    obj("Profile", [rect((0, 0.5), (0, 0.5), (300, 0), (520, 200))], [
        obj("MainMenuFrame", [rect((0, 0.5), (0, 0.5), (100, 0), (190, 190)), comp("Image", sprite=FRAMES[0], color=WHITE)]),
        # A light ring between the frame and the picture keeps the two apart whatever their colours.
        obj("Gap", [rect((0, 0.5), (0, 0.5), (100, 0), (160, 160)), comp("Image", sprite="circle", color=GAP)]),
        obj("Avatar", [rect((0, 0.5), (0, 0.5), (100, 0), (136, 136)), comp("Image", sprite=CHARACTERS[0][1], color=WHITE)]),
        obj("NameBadge", [rect((0, 0.5), (0, 0.5), (350, 0), (300, 96)), comp("Image", sprite="pill", color=[1, 1, 1, 0.9])], [
            obj("Name", [rect((0, 0), (1, 1)), comp("Text", text="", fontSize=48, color=INK, alignment="MiddleCenter")])]),
        # Over the whole profile: a tap opens the picker.
        obj("ProfileButton", [rect((0, 0), (1, 1)), comp("Image", color=[0, 0, 0, 0]), comp("Button")]),
    ]),
    button("SettingsButton", (1, 0.5), (-170, 40), (260, 96), "pill_blue", "SETTINGS", 40, [show(C + "/SettingsPanel", True)]),
    button("QuitButton", (1, 0.5), (-170, -70), (260, 84), "pill_red", "QUIT", 40, [call("/PlayerSelUi", "QuitGame")]),
])

character_name = obj("CharacterName", [rect((0.5, 0.8), (0.5, 0.8), (0, 0), (800, 140)), comp("Image", sprite="pill", color=[1, 1, 1, 0.85])], [
    obj("Text", [rect((0, 0), (1, 1)), comp("Text", text="", fontSize=84, color=INK, alignment="MiddleCenter")])])
drag_hint = label("DragHint", (0.5, 0.745), (0, 0), (800, 70), "drag to turn", 40, color=[0.13, 0.17, 0.32, 0.7])

# ---- The chooser at the bottom: two tabs over the character row or the frame grid. -----------
TAB_ON, TAB_OFF = "pill_orange", "pill_grey"
tabs = obj("Tabs", [rect((0.5, 0.43), (0.5, 0.43), (0, 0), (820, 110))], [
    button("AvatarTab", (0.5, 0.5), (-205, 0), (390, 110), TAB_ON, "CHARACTERS", 44, [call(SEL, "OnClickAvatar", 0)]),
    button("FrameTab", (0.5, 0.5), (205, 0), (390, 110), TAB_OFF, "FRAMES", 44, [call(SEL, "OnClickFrame", 1)]),
])

def lock(name, size, on_click, font=34):
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), (0, 0), size), comp("Image", sprite="rounded", color=[0.1, 0.12, 0.22, 0.78]),
                      comp("Button", onClick=on_click)], [
        obj("Padlock", [rect((0.5, 0.5), (0.5, 0.5), (0, 24), (56, 50)), comp("Image", sprite="rounded_gold", color=WHITE)]),
        obj("Label", [rect((0, 0), (1, 0.45)), comp("Text", text="watch ad", fontSize=font, color=WHITE, alignment="MiddleCenter")])])

CHAR_X = [-375, -125, 125, 375]
avatar_panel = obj("AvatarPanel", [rect((0.5, 0.29), (0.5, 0.29), (0, 0), (1000, 300))], [
    obj("Character%d" % i, [rect((0.5, 0.5), (0.5, 0.5), (CHAR_X[i], 20), (220, 260))], [
        obj("Button", [rect((0.5, 1), (0.5, 1), (0, -100), (200, 200)), comp("Image", sprite="rounded", color=[0.78, 0.84, 0.96, 1]),
                       comp("Button", onClick=[call("/PlayerSelUi", "CarSelUi", i)])], [
            obj("Picture", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), comp("Image", sprite=picture, color=WHITE)])]),
        label("Name", (0.5, 0), (0, 25), (220, 56), name, 40),
    ] + ([lock("Lock", (200, 200), [call(SEL, "OnVideoRewardUnlock", i)])] if i in LOCKED_CHARACTERS else []))
    for i, (name, picture, _) in enumerate(CHARACTERS)])
# The lock markers sit over their buttons (later children draw and take taps on top).
for i in LOCKED_CHARACTERS:
    lock_obj = avatar_panel["children"][i]["children"][-1]
    lock_obj["components"][0] = rect((0.5, 1), (0.5, 1), (0, -100), (200, 200))

FRAME_X = [-415, -249, -83, 83, 249, 415]
frame_panel = obj("FramePanel", [rect((0.5, 0.29), (0.5, 0.29), (0, 0), (1000, 300))], [
    obj("Frame%d" % i, [rect((0.5, 0.5), (0.5, 0.5), (FRAME_X[i], 60), (150, 150))], [
        obj("Button", [rect((0, 0), (1, 1)), comp("Image", sprite=sprite, color=WHITE), comp("Button", onClick=[call(SEL, "SetProfileFrame", i)])], [
            obj("Inner", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (104, 104)), comp("Image", sprite="circle", color=[0.93, 0.95, 1, 1])])]),
    ] + ([lock("Lock", (150, 150), [call(SEL, "OnVideoRewardFrame", i)], font=27)] if i in LOCKED_FRAMES else []))
    for i, sprite in enumerate(FRAMES)] + [
    label("PickedLabel", (0.5, 0.5), (-330, -95), (220, 60), "picked:", 40),
    obj("FramePreview", [rect((0.5, 0.5), (0.5, 0.5), (-150, -95), (110, 110)), comp("Image", sprite=FRAMES[0], color=WHITE)], [
        obj("Inner", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (76, 76)), comp("Image", sprite="circle", color=[0.93, 0.95, 1, 1])])]),
    button("ApplyButton", (0.5, 0.5), (200, -95), (340, 100), "pill_green", "APPLY", 48, [call(SEL, "SaveFrame")]),
], active=False)

chooser = obj("Chooser", [rect((0.5, 0.31), (0.5, 0.31), (0, 40), (1040, 560)), comp("Image", sprite="panel", color=[1, 1, 1, 0.92])])

# Above the bottom banner's strip (150 px), so the banner never covers it.
play = button("PlayButton", (0.5, 0.13), (0, 0), (620, 170), "pill_green", "PLAY", 96, [call(SEL, "NextScene")],
              extra=[comp("SpringScaleAnimation", scaleFactor=0.5, frequency=4, damping=0.6)])
hand = obj("HandIndication", [rect((0.5, 0.13), (0.5, 0.13), (400, 50), (140, 140))], [
    obj("Hand", [rect((0, 0), (1, 1)), comp("Image", sprite="circle", color=[1, 0.85, 0.7, 1]),
                 comp("SpringScaleAnimation", scaleFactor=3, frequency=6, damping=0.5)]),
    obj("Label", [rect((0, 0), (1, 1)), comp("Text", text="tap!", fontSize=44, color=INK, alignment="MiddleCenter")]),
], active=False)

# ---- The profile picker: a picture (and with it the name) of any character. ------------------
# Opening the profile shows an interstitial shortly after, when one is ready and ads are not paused.
profile_panel = obj("ProfilePanel", [rect((0, 0), (1, 1)), comp("Image", color=[0.05, 0.08, 0.15, 0.7]), comp("GpAds"),
                                     comp("UIOverlap", overlap=C + "/HandIndication")], [
    obj("Window", [rect((0.5, 0.5), (0.5, 0.5), (0, 60), (900, 1000)), comp("Image", sprite="panel", color=WHITE)], [
        label("Title", (0.5, 1), (0, -90), (800, 110), "PROFILE", 80),
        obj("Selected", [rect((0.5, 1), (0.5, 1), (0, -290), (230, 230)), comp("Image", sprite="rounded_gold", color=WHITE)], [
            obj("Gap", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (196, 196)), comp("Image", sprite="circle", color=GAP)]),
            obj("Picture", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (168, 168)), comp("Image", sprite=CHARACTERS[0][1], color=WHITE)])]),
        label("Name", (0.5, 1), (0, -460), (800, 90), "", 64),
        label("Hint", (0.5, 1), (0, -545), (800, 60), "pick your picture", 40, color=[0.13, 0.17, 0.32, 0.7]),
    ] + [obj("Option%d" % i, [rect((0.5, 1), (0.5, 1), (CHAR_X[i] * 0.85, -700), (190, 190)), comp("Image", sprite="rounded", color=[0.78, 0.84, 0.96, 1]),
                              comp("Button", onClick=[call("/PlayerProfile", "SelectProfileImage", i)])], [
             obj("Picture", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), comp("Image", sprite=picture, color=WHITE)])])
         for i, (_, picture, _) in enumerate(CHARACTERS)] + [
        button("SaveButton", (0.5, 0), (0, 110), (420, 120), "pill_green", "SAVE", 60, []),
    ]),
], active=False)

# ---- The settings panel: sound, vibration, graphics quality; the frame-rate readout shows while
# it is open. ----------------------------------------------------------------------------------
def chooser_row(name, y, title, options):
    return [
        label(name + "Label", (0.5, 1), (-200, y), (360, 100), title, 52, align="MiddleLeft"),
        obj(name + "Chooser", [rect((0.5, 1), (0.5, 1), (190, y), (360, 100)), comp("Image", sprite="rounded", color=[0.9, 0.93, 1, 1]),
                               comp("Dropdown", options=options, captionText=C + "/SettingsPanel/Window/%sChooser/Caption" % name, itemHeight=90)], [
            obj("Caption", [rect((0, 0), (1, 1)), comp("Text", text=options[0], fontSize=48, color=INK, alignment="MiddleCenter")])]),
    ]
# Two of our other games take turns in the settings window, one per opening; a tap opens its page.
PROMOTIONS = [("PromoA", "pill_blue", "Snow Drift Rally", "https://toboggan.example/drift"),
              ("PromoB", "pill_orange", "Ice Castle Quest", "https://toboggan.example/castle")]
def promotion(name, sprite, title, url):
    return button(name, (0.5, 0), (0, 270), (640, 110), sprite, "PLAY " + title.upper(), 40,
                  [call(C + "/SettingsPanel", "InHouseAdsLink", url, component="InHouseAds")], active=False)
# While settings are open the bottom banner gives way to the medium rectangle above the window.
settings_panel = obj("SettingsPanel", [rect((0, 0), (1, 1)), comp("Image", color=[0.05, 0.08, 0.15, 0.7]),
                                       comp("UIOverlap", overlap=C + "/HandIndication"),
                                       comp("MrectBannerAd"),
                                       comp("InHouseAds", iconA=C + "/SettingsPanel/Window/PromoA", iconB=C + "/SettingsPanel/Window/PromoB"),
                                       comp("DisplayFrameRate", selectAlignment="LowerCenter", textColor=[0, 1, 1, 1], fontSize=22)], [
    # Below the medium rectangle that takes the top of the screen while settings are open.
    obj("Window", [rect((0.5, 0.5), (0.5, 0.5), (0, -340), (900, 1000)), comp("Image", sprite="panel", color=WHITE)],
        [label("Title", (0.5, 1), (0, -100), (800, 110), "SETTINGS", 80)] +
        chooser_row("Sound", -260, "Sound", ["On", "Off"]) +
        chooser_row("Vibration", -400, "Vibration", ["On", "Off"]) +
        chooser_row("Quality", -540, "Graphics", ["Low", "Medium", "High"]) +
        [promotion(*p) for p in PROMOTIONS] + [
        button("CloseButton", (0.5, 0), (0, 110), (420, 120), "pill_orange", "CLOSE", 60, [show(C + "/SettingsPanel", False)]),
    ]),
], active=False)

loading = obj("Loading", [rect((0, 0), (1, 1)), comp("Image", color=[0.1, 0.5, 0.9, 1])], [
    obj("Label", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 140)), comp("Text", text="loading…", fontSize=80, color=WHITE, alignment="MiddleCenter")])])

canvas = obj("MenuCanvas", [rect((0, 0), (1, 1)), comp("Canvas")],
             [top, character_name, drag_hint, chooser, tabs, avatar_panel, frame_panel, play, hand, profile_panel, settings_panel, loading])

AP, FP = C + "/AvatarPanel", C + "/FramePanel"
selection = obj("PlayerSelection", [
    comp("PlayerSelection",
         cars=["/Preview/Car%d" % i for i in range(len(CHARACTERS))], loading=C + "/Loading", initialLevels=1,
         carNames=[c[0] for c in CHARACTERS], characterAvatar=[c[1] for c in CHARACTERS],
         characterNameText=C + "/CharacterName/Text",
         lockButtons=[(AP + "/Character%d/Lock" % i) if i in LOCKED_CHARACTERS else None for i in range(len(CHARACTERS))],
         audioSource=SEL, animalSoundClips=[c[2] for c in CHARACTERS],
         frameSprite=FRAMES, frameImage=FP + "/FramePreview", mainMenuFrame=C + "/TopBar/Profile/MainMenuFrame",
         frameLocked=[(FP + "/Frame%d/Lock" % i) if i in LOCKED_FRAMES else None for i in range(len(FRAMES))],
         avatarButtonImage=C + "/Tabs/AvatarTab", frameButtonImage=C + "/Tabs/FrameTab",
         selectedSprite=TAB_ON, deSelectedSprite=TAB_OFF, avatarPanel=AP, framePanel=FP,
         handIndication=C + "/HandIndication"),
    comp("AudioSource", playOnAwake=False, volume=0.9),
])
PP = C + "/ProfilePanel/Window"
profile = obj("PlayerProfile", [comp("PlayerProfile",
    profilePanel=C + "/ProfilePanel", profileButton=C + "/TopBar/Profile/ProfileButton", saveButton=PP + "/SaveButton",
    profileImageOptions=[PP + "/Option%d/Picture" % i for i in range(len(CHARACTERS))],
    selectedProfileImage=PP + "/Selected/Picture", profileImageDisplay=C + "/TopBar/Profile/Avatar",
    playerNameDisplay=C + "/TopBar/Profile/NameBadge/Name", playerNamePlayerProfile=PP + "/Name",
    playerSelection=SEL)])
W = C + "/SettingsPanel/Window"

scene = {"objects": [
    selection,
    obj("PlayerSelUi", [comp("PlayerSelUi")]),
    profile,
    obj("SoundControl", [comp("SoundControl", soundDropdown=W + "/SoundChooser")]),
    obj("VibrationControl", [comp("VibrationControl", vibrationDropdown=W + "/VibrationChooser")]),
    obj("QualityDropdown", [comp("QualityDropdownControl", qualityDropdown=W + "/QualityChooser")]),
    preview, camera, obj("Sun", rot=[50, -30, 0]),
    obj("MenuMusic", [comp("AudioSource", clip="musicLoop", loop=True, playOnAwake=True, volume=0.35)]),
    canvas,
]}
meta_menu.add_to_menu(scene, canvas)
open("scenes/player_selection.json", "w").write(compact(scene,
    "The main menu: the character and car preview, the character and frame tabs, the profile picker, the settings panel and the play button."))
