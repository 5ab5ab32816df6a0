# Writes content/scenes/gameplay.json, the race scene. Run it from the content folder.
from scene_json import compact, comp, obj, rect
import lobby_ui
def call(target, method, component=None):
    c={"target":target,"method":method}
    if component: c["component"]=component
    return c
def effect(name, kind, loop=False, duration=1.0, rate=30, color=(1,1,1,1), size=0.3, speed=3, life=0.6, pos=(0,0,0)):
    return obj(name, [comp("ParticleEffect", kind=kind, loop=loop, duration=duration, playOnAwake=False, emissionRate=rate,
                           startColor=list(color), startSize=size, startSpeed=speed, lifetime=life)], pos=list(pos))
def trail(name, pos, color, width=0.25, time=0.6):
    return obj(name, [comp("TrailEffect", emitting=False, time=time, width=width, color=list(color))], pos=list(pos))

import math

# The camera director's far clip after a landing (CameraManagement::kLandFarClip); the race starts
# with the same, so the view does not shrink at the first landing.
GROUND_FAR_CLIP = 250

import levels

# ---------------------------------------------------------------------------------------------
# AI car models: the player's models with an identity, a contact collider and a bump sound.
def read_template(path):
    import json as _json
    text = open(path).read()
    return _json.loads(text.split("\n", 1)[1])

# Cars (bodies, bumpers, models) collide on this layer; the game keeps it apart from the track's.
CAR_LAYER = 8

ANIMALS = ["Fox", "Panda", "Frog", "Penguin"]
for i in range(4):
    template = read_template("prefabs/car_%d.json" % i)
    model = template["object"]
    model["layer"] = CAR_LAYER
    model["components"] = model.get("components", []) + [
        comp("Ai_ID", AiId=i, particleEffects=[{"template": "contact_burst.json"}], particleLifetime=2),
        comp("AudioSource", clip="bump", playOnAwake=False, volume=0.8),
        comp("BoxCollider", isTrigger=False, size=[1.6, 1.1, 2.6], center=[0, 0.6, 0]),
    ]
    open("prefabs/ai_car_%d.json" % i, "w").write(compact(template, "AI car model %d: the %s's toboggan as an opponent." % (i, ANIMALS[i].lower())))

contact = {"object": obj("ContactBurst", [comp("ParticleEffect", kind="sparks", loop=False, duration=0.6, playOnAwake=True,
                                                emissionRate=140, startColor=[1, 0.9, 0.4, 1], startSize=0.22, startSpeed=8, lifetime=0.5)])}
open("prefabs/contact_burst.json", "w").write(compact(contact, "Sparks where an AI car and the player's car touch."))

# ---------------------------------------------------------------------------------------------
# The cars. Each car's body (the root's first child) carries the tag, the solid collider and a
# kinematic rigid body; its bumpers are untagged triggers on the body.
def bumpers(kind):
    field = "movementsComponent"
    return [
        obj("LeftBumper", [comp(kind, type="LeftBumper"), comp("BoxCollider", isTrigger=True, size=[0.5, 1.0, 2.4], center=[-1.15, 0.6, 0])], layer=CAR_LAYER),
        obj("RightBumper", [comp(kind, type="RightBumper"), comp("BoxCollider", isTrigger=True, size=[0.5, 1.0, 2.4], center=[1.15, 0.6, 0])], layer=CAR_LAYER),
        obj("BackBumper", [comp(kind, type="BackBumper"), comp("BoxCollider", isTrigger=True, size=[1.6, 1.0, 0.5], center=[0, 0.6, -1.65])], layer=CAR_LAYER),
    ]

def with_movements(objects, root):
    for o in objects:
        o["components"][0]["fields"]["movementsComponent"] = root
    return objects

def body_effects():
    return [
        trail("BackLight1",(-0.6,0.6,-1.4),(1,0.2,0.25,0.9),0.18,0.4),
        trail("BackLight2",(0.6,0.6,-1.4),(1,0.2,0.25,0.9),0.18,0.4),
        effect("Spark","sparks",loop=True,rate=60,color=(1,0.85,0.3,1),size=0.12,speed=6,life=0.3,pos=(0,0.1,-0.6)),
        effect("DropSpark","burst",duration=0.5,rate=80,color=(1,0.7,0.2,1),size=0.15,speed=7,life=0.4),
        obj("Nos",[comp("ParticleEffect",kind="nitro",loop=True,playOnAwake=True,emissionRate=50,startColor=[0.4,0.7,1,1],startSize=0.35,startSpeed=5,lifetime=0.3)],pos=[0,0.5,-1.6],active=False),
        effect("Dust","dust",duration=0.8,rate=40,color=(0.9,0.85,0.75,0.8),size=0.6,speed=2,life=0.8,pos=(0,0.1,-0.8)),
    ]

# Labels over the cars read as markers on the screen: a bounded size whatever the distance, an
# outline against the white track, and a nearer label wins where two would overlap (none draws
# over the HUD). A rank label fades as its car comes close to the camera.
NAVY = [0.13,0.17,0.32,1]
def rank_label(text, shown=True):
    return obj("RankLabel", [comp("WorldText", text=text, fontSize=11, color=NAVY, faceCamera="/RaceCamera",
                                  outlineColor=[1,1,1,0.95], minScreenHeight=0.026, maxScreenHeight=0.04,
                                  fadeDistance=9, hideDistance=5, keepClear=True)],
               pos=[0,2.4,0], active=shown)

# The marker over the player's car.
def player_marker():
    return obj("PlayerMarker", [comp("WorldText", text="YOU\n\u25bc", fontSize=10, color=[1,0.82,0.2,1], faceCamera="/RaceCamera",
                                     outlineColor=NAVY, minScreenHeight=0.03, maxScreenHeight=0.04, keepClear=True)],
               pos=[0,2.2,0])

car = "/PlayerCar/Car"
player_car = obj("PlayerCar", tag="Player", components=[
    comp("PathFollower", endOfPathInstruction="Stop", speed=5, MaxSpeed=45, acclearionRate=9,
         tobogganWidth=11, ejectionThresold=0.9, ejectionForce=4, flyingSpeed=22, fallSpeed=0, startDistance=4,
         backLight1=car+"/BackLight1", backLight2=car+"/BackLight2", skidMark1=car+"/SkidMark1", skidMark2=car+"/SkidMark2",
         warpEffect=car+"/Warp", spark=car+"/Spark", dropspark=car+"/DropSpark", nos=car+"/Nos", dust=car+"/Dust",
         dead=[car+"/Crash"], Car=car, CameraLookAt="/PlayerCar/CameraLookAt", playerControl="/PlayerCar",
         WingLeft=car+"/WingLeft", WingRight=car+"/WingRight", leftWingTrail=car+"/WingLeft", RightWingTrail=car+"/WingRight"),
    comp("Player", _movements="/PlayerCar", dragControl=0.9, releaseHardness=3, leftRightRotation=9,
         cars=[{"template":"../prefabs/car_%d.json"%i} for i in range(4)], spawnPoint=car+"/SpawnPoint"),
    comp("DistanceCounter", text="/PlayerCar/RankLabel"),
], children=[
    obj("Car", tag="Player", layer=CAR_LAYER, components=[
        comp("BoxCollider", isTrigger=False, size=[1.8,1.2,2.8], center=[0,0.6,0]),
        comp("Rigidbody", isKinematic=True, useGravity=False),
    ], children=[
        obj("SpawnPoint"),
        trail("SkidMark1",(-0.7,0.05,-1.2),(0.1,0.1,0.12,0.8),0.3,1.2),
        trail("SkidMark2",(0.7,0.05,-1.2),(0.1,0.1,0.12,0.8),0.3,1.2),
    ] + body_effects() + [
        obj("Warp",[comp("ParticleEffect",kind="speedLines",loop=True,playOnAwake=True,emissionRate=40,startColor=[1,1,1,0.6],startSize=0.08,startSpeed=30,lifetime=0.4)],pos=[0,1.5,6],active=False),
        effect("Crash","burst",duration=1.0,rate=120,color=(1,0.5,0.2,1),size=0.4,speed=9,life=0.8),
        trail("WingLeft",(-2.4,0.9,-0.2),(1,1,1,0.7),0.12,0.5),
        trail("WingRight",(2.4,0.9,-0.2),(1,1,1,0.7),0.12,0.5),
        player_marker(),
    ] + with_movements(bumpers("PlayerBumper"), "/PlayerCar")),
    obj("CameraLookAt", pos=[0,1,0]),
    # The player's own rank is on the HUD; its label over the car would fill the camera's view.
    rank_label("1st", shown=False),
])

OPPONENT_NAMES = ["Fox", "Panda", "Frog", "Penguin"]
# The same pictures as the menu's characters of those names.
OPPONENT_PICTURES = ["circle_orange", "circle_white", "circle_green", "circle_navy"]
# The starting grid: (start distance, lane) of AiCar1..5; the player starts at 4 on the centre line.
# One car every 6 units and the lanes alternating: the cars stand on the centre line for the frame
# in which the level comes in, and no car's bumpers may reach another's then or in the first
# seconds of the race (a rear bumper touched doubles that car's speed for a second).
GRID = [(22, -0.5), (28, 0.5), (10, -0.5), (16, 0.5), (34, -0.2)]
def ai_car(n, start, lane):
    name = "AiCar%d" % n
    body = "/AI/%s/Car" % name
    return obj(name, components=[
        comp("AIPathFollower", MaxSpeed=44, startDistance=start, deviation=lane, ejectionThresold=0.9,
             backLight1=body+"/BackLight1", backLight2=body+"/BackLight2", spark=body+"/Spark", dropspark=body+"/DropSpark",
             nos=body+"/Nos", dust=body+"/Dust", fire=body+"/Fire"),
        comp("AI", deviationChangeTimeRange=[2, 4], dragControl=1, _marginFromEjection=0.25, player="/PlayerCar",
             Aicars=[{"template":"../prefabs/ai_car_%d.json"%i} for i in range(4)], aiAnimalsNames=OPPONENT_NAMES,
             aiAnimalsAvatars=OPPONENT_PICTURES, spawnPoint=body+"/SpawnPoint"),
        # The label rides on the car's body, which moves across the track, not on the centre line.
        comp("DistanceCounter", text="/AI/%s/Car/RankLabel" % name),
    ], children=[
        obj("Car", tag="Ai", layer=CAR_LAYER, components=[
            comp("BoxCollider", isTrigger=False, size=[1.8,1.2,2.8], center=[0,0.6,0]),
            comp("Rigidbody", isKinematic=True, useGravity=False),
        ], children=[obj("SpawnPoint")] + body_effects() + [
            obj("Fire",[comp("ParticleEffect",kind="nitro",loop=True,playOnAwake=True,emissionRate=60,startColor=[1,0.45,0.1,1],startSize=0.5,startSpeed=4,lifetime=0.35)],pos=[0,0.8,-1.2],active=False),
            rank_label(["1st", "2nd", "3rd", "4th", "5th", "6th"][n]),
        ] + with_movements(bumpers("Bumper"), "/AI/" + name)),
    ])
ai_cars = [ai_car(n + 1, s, lane) for n, (s, lane) in enumerate(GRID)]

# ---------------------------------------------------------------------------------------------
# The screen: gameplay panel, HUD, countdown, pause panel, game-over panel, loading cover.
# White HUD texts carry a dark outline, so they read on the white track as on the sky.
OUTLINE = [0.1,0.14,0.3,0.85]
def label(name, anchor, pos, size, text, font, color=(1,1,1,1), align="MiddleCenter", outline=OUTLINE):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment=align, outlineColor=outline)])

panel = "/GameCanvas/GameOverPanel"
LEADERBOARD = panel + "/Leaderboard"
NAMES = ["Maple", "Biscuit", "Pepper", "Juniper", "Pickles", "Waffles", "Nutmeg", "Clover", "Pistachio", "Bramble"]
ROW_START_X = 1100
hud = obj("UiManager", [rect((0,0),(1,1)),
    comp("UiManager", playerName="/GameCanvas/UiManager/PlayerName", playerPos="/GameCanvas/UiManager/PlayerPos",
         fillBar="/GameCanvas/GameplayPanel/ProgressBar/Fill", leaders=[LEADERBOARD + "/Row%d" % i for i in range(6)],
         GreenBg="rounded_green", victoryImage=LEADERBOARD + "/Victory", NameList=NAMES)], [
    # The player's name under the rank badge.
    label("PlayerName", (1,1), (-130,-345), (260,70), "You", 48),
    obj("PlayerPosBadge", [rect((1,1),(1,1),(-130,-250),(200,110)), comp("Image", sprite="rounded", color=[0,0,0,0.35])]),
    label("PlayerPos", (1,1), (-130,-250), (200,110), "1st", 72),
    # Above the bottom banner (150 px), which would otherwise cover it.
    obj("SkipLevel", [rect((1,0),(1,0),(-150,240),(240,100)), comp("Image", sprite="rounded", color=[1,1,1,0.85]),
                      comp("Button", onClick=[call("/RaceManager","SkipLevel")])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="SKIP", fontSize=44, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
])

# The leaderboard of the game-over panel, over its dimmed background: opaque rows with each car's
# place, name and finish time (the winner's from the start, the others' gap to it).
ROW_TEXT = [0.2,0.25,0.35,1]
leaderboard = obj("Leaderboard", [rect((0.5,0.5),(0.5,0.5),(0,-40),(860,900))], [
    obj("Victory", [rect((0.5,1),(0.5,1),(0,60),(600,120)), comp("Image", sprite="panel_gold", color=[1,1,1,1])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="VICTORY!", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter",
                                             outlineColor=[0.6,0.38,0.05,0.9])])], active=False),
] + [obj("Row%d" % i, [rect((0.5,1),(0.5,1),(0,-70 - 125*i),(800,110)), comp("Image", sprite="rounded", color=[1,1,1,1])], [
        obj("Place", [rect((0,0.5),(0,0.5),(80,0),(120,100)), comp("Text", text="%d" % (i+1), fontSize=56, color=ROW_TEXT, alignment="MiddleCenter")]),
        obj("Name", [rect((0,0.5),(0,0.5),(360,0),(400,100)), comp("Text", text="", fontSize=52, color=ROW_TEXT, alignment="MiddleLeft")]),
        obj("Time", [rect((1,0.5),(1,0.5),(-150,0),(240,100)), comp("Text", text="", fontSize=44, color=ROW_TEXT, alignment="MiddleRight")]),
    ], pos=[ROW_START_X, 0, 0]) for i in range(6)])

game_over = obj("GameOverPanel", [rect((0,0),(1,1)),
    comp("GameOverPanelControl", useBGColor=True, useFailBanner=True, useBanner=True, useTextUI=False,
         BGImage=panel+"/Background", BGColor=[0.05,0.1,0.2,0.55], HiddenNextButton=panel+"/HiddenNext",
         tapToNextText=panel+"/TapToNext", NextButton=panel+"/NextButton", HomeBtn=panel+"/HomeButton",
         CompleteButtonSprite="pill_green", FailButtonSprite="pill_orange", NextButtonText=panel+"/NextButton/Label",
         LevelStatePanel=panel+"/LevelState", CompleteBannerSprite="panel_gold", FailBannerSprite="panel_grey",
         LevelStateText=panel+"/LevelState/Label", FailBanner=panel+"/FailBanner", gameOverSoundSource=panel,
         winSounds=["winSting"], failSounds=["failSting"],
         # Once the race is over its skip button goes; the race HUD goes as the panel comes in.
         hiddenAtEnd=["/GameCanvas/UiManager/SkipLevel"],
         hiddenOnReveal=["/GameCanvas/GameplayPanel/Home"] + ["/GameCanvas/UiManager/" + n for n in ("PlayerName", "PlayerPosBadge", "PlayerPos")]),
    comp("AudioSource", playOnAwake=False, volume=0.9)], [
    obj("Background", [rect((0,0),(1,1)), comp("Image", color=[0.05,0.1,0.2,0.55])]),
    leaderboard,
    # The banner is drawn at a fifth of its size; its caption stays on one line.
    obj("LevelState", [rect((0.5,0.5),(0.5,0.5),(0,700),(3800,800)), comp("Image", sprite="panel_gold", color=[1,1,1,1])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="level \n completed!", fontSize=330, color=ROW_TEXT, alignment="MiddleCenter", singleLine=True)])]),
    obj("FailBanner", [rect((0.5,0.5),(0.5,0.5),(0,400),(860,260)), comp("Image", sprite="rounded", color=[0.85,0.25,0.3,1])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="OOPS!", fontSize=110, color=[1,1,1,1], alignment="MiddleCenter")])]),
    obj("TapToNext", [rect((0.5,0.2),(0.5,0.2),(0,0),(900,120)), comp("Text", text="tap to continue", fontSize=64, color=[1,1,1,1], alignment="MiddleCenter")]),
    obj("HiddenNext", [rect((0,0),(1,1)), comp("Image", color=[0,0,0,0]), comp("Button", onClick=[call(panel,"OnNextButtonPressed")])]),
    obj("NextButton", [rect((0.5,0.22),(0.5,0.22),(0,0),(560,160)), comp("Image", sprite="pill_green", color=[1,1,1,1]),
                       comp("Button", onClick=[call(panel,"OnNextButtonPressed")])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="Next Match", fontSize=68, color=[1,1,1,1], alignment="MiddleCenter")])]),
    obj("HomeButton", [rect((0.5,0.1),(0.5,0.1),(0,0),(300,110)), comp("Image", sprite="rounded", color=[1,1,1,0.85]),
                       comp("Button", onClick=[call("/GameCanvas","Home")])], [
        obj("Label", [rect((0,0),(1,1)), comp("Text", text="HOME", fontSize=48, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
])

canvas = obj("GameCanvas", components=[
    rect((0,0),(1,1)), comp("Canvas"),
    comp("GameCanvasControl", gameplayPanelControl="/GameCanvas/GameplayPanel", gameOverPanelControl=panel,
         PausePanel="/GameCanvas/PausePanel", loading="/GameCanvas/Loading"),
], children=[
    obj("GameplayPanel", [rect((0,0),(1,1)),
        comp("GameplayPanelControl", useLevelNumber=True, useProgressBar=True, useTapControlTutorial=True,
             levelNumberText="/GameCanvas/GameplayPanel/LevelText", progressBar="/GameCanvas/GameplayPanel/ProgressBar",
             progressFillBar="/GameCanvas/GameplayPanel/ProgressBar/Fill",
             tapToPlayText="/GameCanvas/GameplayPanel/TapToPlay/Label", TapToplay="/GameCanvas/GameplayPanel/TapToPlay",
             handTutorialControl="/GameCanvas/GameplayPanel/HandTutorial")], [
        obj("LevelText", [rect((0.5,1),(0.5,1),(0,-140),(700,110)), comp("Text", text="level 1", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter", outlineColor=OUTLINE)]),
        obj("ProgressBar", [rect((0.5,1),(0.5,1),(0,-240),(500,36)), comp("Image", sprite="rounded", color=[0,0,0,0.35])], [
            obj("Fill", [rect((0,0),(1,1)), comp("Image", sprite="rounded", color=[1,0.8,0.2,1], fillAmount=0, fillMethod="Horizontal")])]),
        obj("TapToPlay", [rect((0,0),(1,1)), comp("Image", color=[0,0,0,0]), comp("Button"),
                          comp("PointerDownHandler", onPointerDown=[call("/GameCanvas","OnTouched")])], [
            obj("Label", [rect((0.5,0.3),(0.5,0.3),(0,0),(900,140)), comp("Text", text="TAP TO PLAY", fontSize=96, color=[1,1,1,1], alignment="MiddleCenter", outlineColor=OUTLINE)])]),
        obj("Home", [rect((0,1),(0,1),(90,-90),(130,130)), comp("Image", sprite="circle", color=[1,1,1,0.85]),
                     comp("Button", onClick=[call("/GameCanvas","Home")])], [
            obj("Icon", [rect((0,0),(1,1)), comp("Text", text="HOME", fontSize=34, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
        # The hand-slider hint, for levels that teach the drag instead of the tap; hidden here.
        obj("HandTutorial", [rect((0.5,0.22),(0.5,0.22),(0,0),(700,200)),
                             comp("HandTutorialControl", Hand="/GameCanvas/GameplayPanel/HandTutorial/Hand",
                                  HandSlider="/GameCanvas/GameplayPanel/HandTutorial/Slider")], [
            obj("Slider", [rect((0,0.5),(1,0.5),(0,0),(0,40)), comp("Image", sprite="pill", color=[1,1,1,0.6])]),
            obj("Hand", [rect((0.5,0.5),(0.5,0.5),(0,0),(120,120)), comp("Image", sprite="circle", color=[1,0.85,0.7,1])]),
        ], active=False),
    ]),
    hud,
    # The countdown: a badge in the sky between the HUD and the player's car, out of sight while
    # the pause panel is up.
    obj("Timer", [rect((0.5,0.8),(0.5,0.8),(0,0),(380,220)), comp("Timer", counter="/GameCanvas/Timer/Count", bg="/GameCanvas/Timer/Bg",
                                                                    coveredBy="/GameCanvas/PausePanel")], [
        obj("Bg", [rect((0,0),(1,1)), comp("Image", sprite="panel_orange", color=[1,1,1,1])], active=False),
        obj("Count", [rect((0,0),(1,1)), comp("Text", text="", fontSize=150, color=[1,1,1,1], alignment="MiddleCenter", outlineColor=[0.55,0.25,0.05,0.9])]),
    ]),
    obj("PausePanel", [rect((0,0),(1,1)), comp("Image", color=[0.05,0.08,0.15,0.75]), comp("CanvasGroup", alpha=0),
                       comp("PointerDownHandler", onPointerDown=[call("/PlayerCar","OnPausePanelPointerDown","Player")])], [
        obj("Title", [rect((0.5,0.6),(0.5,0.6),(0,0),(900,160)), comp("Text", text="PAUSED", fontSize=120, color=[1,1,1,1], alignment="MiddleCenter")]),
        obj("Hint", [rect((0.5,0.5),(0.5,0.5),(0,0),(900,100)), comp("Text", text="touch to carry on", fontSize=56, color=[1,1,1,0.9], alignment="MiddleCenter")]),
        obj("ResumeButton", [rect((0.5,0.35),(0.5,0.35),(0,0),(520,150)), comp("Image", sprite="rounded", color=[0.25,0.8,0.4,1]),
                             comp("Button", onClick=[call("/GameCanvas","RemuseGame")])], [
            obj("Label", [rect((0,0),(1,1)), comp("Text", text="RESUME", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter")])]),
    ]),
    game_over,
    obj("Loading", [rect((0,0),(1,1)), comp("Image", color=[0.1,0.5,0.9,1])], [
        obj("Label", [rect((0.5,0.5),(0.5,0.5),(0,0),(900,140)), comp("Text", text="loading…", fontSize=80, color=[1,1,1,1], alignment="MiddleCenter")])], active=False),
])

camera = obj("RaceCamera", tag="MainCamera", pos=[0,6,-12], components=[
    # The far clip of the ground view, as the camera director sets it after every landing.
    comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=GROUND_FAR_CLIP, backgroundColor=[0.55,0.8,1,1]),
    comp("VirtualCamera", follow="/PlayerCar/CameraLookAt", lookAt="/PlayerCar/CameraLookAt", followOffset=[0,4.5,-10], yawDamping=0.35,
         positionDamping=0.1, fieldOfView=60, farClipPlane=GROUND_FAR_CLIP),
    comp("MotionBlur", active=False, intensity=0.4),
    comp("CameraManagement", virtualCamera="/RaceCamera", cameraNoise="/RaceCamera", followRig="/RaceCamera"),
])

# The levels: one inactive object per level (its track, hazards and scenery), and the shared rig
# that every level drives: the player's car, the AI cars, the game canvas and the environment,
# inactive too until the level handler has picked the level.
RIG = dict(player="/PlayerCar", ai=["/AI/AiCar%d" % n for n in range(1, 6)], race_manager="/RaceManager",
           camera="/RaceCamera", ground="/Env/Ground")
level_files = levels.write_levels(RIG)[0]
player_car["active"] = False
canvas["active"] = False

scene = {"include": level_files, "objects": [
    levels.handler(len(level_files), RIG),
    obj("RaceManager", [comp("RaceManager", allDistance=["/PlayerCar"] + RIG["ai"], isTutorial=False)]),
    player_car, obj("AI", children=ai_cars, active=False), camera, canvas,
    # The race music; contacts between cars duck it for a moment.
    obj("track", [comp("AudioSource", clip="musicLoop", loop=True, playOnAwake=True, volume=0.5)]),
    # The countdown's beeps, the player's launches and landings, the slide's rumble, and the clicks
    # of every button on the screen.
    obj("RaceSounds", [comp("RaceSounds", countdown="/GameCanvas/Timer", car="/PlayerCar",
                            countdownAudio="/RaceSounds/Countdown", effectsAudio="/RaceSounds/Effects",
                            slideAudio="/RaceSounds/Slide")], [
        obj("Countdown", [comp("AudioSource", playOnAwake=False, volume=0.8)]),
        obj("Effects", [comp("AudioSource", playOnAwake=False, volume=0.9)]),
        obj("Slide", [comp("AudioSource", clip="engineHum", loop=True, playOnAwake=False, volume=0)]),
    ]),
    obj("UiSounds", [comp("ButtonClickSound", buttons="/GameCanvas", audio="/UiSounds"),
                     comp("AudioSource", playOnAwake=False, volume=0.7)]),
    # The environment every level shares: the sun, and the ground far below the track: a car that
    # falls off lands on it, and the race is lost.
    obj("Env", children=[
        obj("Sun", pos=[0,0,0], rot=[50,-30,0]),
        obj("Ground", [comp("MeshRenderer", mesh="box", color=[0.45,0.74,0.42,1]),
                       comp("BoxCollider", isTrigger=False, size=[1,1,1]),
                       comp("BoxCollider", isTrigger=True, size=[1,30,1], center=[0,15,0]),
                       comp("AudioSource", clip="whoosh", playOnAwake=False),
                       comp("Ground", playerAudio="/Env/Ground")], pos=[0,-330,1000], scale=[3000,2,4200]),
    ], active=False),
]}
lobby_ui.add_to_race(scene, canvas, ["/AI/AiCar%d" % n for n in range(1, 6)])
open("scenes/gameplay.json","w").write(compact(scene,"The race: every level's track (one is kept), six cars, the race camera and the game canvas."))
