# Writes content/scenes/gameplay.json, the race scene. Run it from the content folder.
import json,re
def compact(obj, header):
    s=json.dumps(obj,indent=1)
    s=re.sub(r'\[\s*((?:"[^"\n]*"|-?[\d.e-]+|true|false)(?:,\s*(?:"[^"\n]*"|-?[\d.e-]+|true|false))*)\s*\]', lambda m: "["+re.sub(r',\s*',', ',m.group(1))+"]", s)
    return "// "+header+"\n"+s+"\n"
def comp(t, **fields):
    c={"type":t}
    if fields: c["fields"]=fields
    return c
def obj(name, components=(), children=(), pos=None, rot=None, scale=None, active=True, tag=None, layer=None):
    o={"name":name}
    if tag: o["tag"]=tag
    if layer is not None: o["layer"]=layer
    if not active: o["active"]=False
    t={}
    if pos is not None: t["position"]=pos
    if rot is not None: t["rotation"]=rot
    if scale is not None: t["scale"]=scale
    if t: o["transform"]=t
    if components: o["components"]=list(components)
    if children: o["children"]=list(children)
    return o
def rect(amin,amax,pos=(0,0),size=(0,0),pivot=(0.5,0.5)):
    return comp("RectTransform",anchorMin=list(amin),anchorMax=list(amax),anchoredPosition=list(pos),sizeDelta=list(size),pivot=list(pivot))
def call(target, method, component=None):
    c={"target":target,"method":method}
    if component: c["component"]=component
    return c
def effect(name, kind, loop=False, duration=1.0, rate=30, color=(1,1,1,1), size=0.3, speed=3, life=0.6, pos=(0,0,0)):
    return obj(name, [comp("ParticleEffect", kind=kind, loop=loop, duration=duration, playOnAwake=False, emissionRate=rate,
                           startColor=list(color), startSize=size, startSpeed=speed, lifetime=life)], pos=list(pos))
def trail(name, pos, color, width=0.25, time=0.6):
    return obj(name, [comp("TrailEffect", emitting=False, time=time, width=width, color=list(color))], pos=list(pos))

car = "/PlayerCar/Car"
player_car = obj("PlayerCar", tag="Player", components=[
    comp("PathFollower", trackPath="/TrackPath", endOfPathInstruction="Stop", speed=5, MaxSpeed=45, acclearionRate=9,
         tobogganWidth=11, ejectionThresold=0.9, ejectionForce=4, flyingSpeed=22, fallSpeed=0, startDistance=4,
         backLight1=car+"/BackLight1", backLight2=car+"/BackLight2", skidMark1=car+"/SkidMark1", skidMark2=car+"/SkidMark2",
         warpEffect=car+"/Warp", spark=car+"/Spark", dropspark=car+"/DropSpark", nos=car+"/Nos", dust=car+"/Dust",
         dead=[car+"/Crash"], Car=car, CameraLookAt="/PlayerCar/CameraLookAt", playerControl="/PlayerCar",
         WingLeft=car+"/WingLeft", WingRight=car+"/WingRight", leftWingTrail=car+"/WingLeft", RightWingTrail=car+"/WingRight"),
    comp("Player", _movements="/PlayerCar", dragControl=0.9, releaseHardness=3, leftRightRotation=9,
         cars=[{"template":"../prefabs/car_%d.json"%i} for i in range(4)], spawnPoint=car+"/SpawnPoint"),
    comp("DistanceCounter", text="/PlayerCar/RankLabel"),
    comp("BoxCollider", isTrigger=False, size=[1.8,1.2,2.8], center=[0,0.6,0]),
    comp("Rigidbody", isKinematic=True, useGravity=False),
], children=[
    obj("Car", children=[
        obj("SpawnPoint"),
        trail("SkidMark1",(-0.7,0.05,-1.2),(0.1,0.1,0.12,0.8),0.3,1.2),
        trail("SkidMark2",(0.7,0.05,-1.2),(0.1,0.1,0.12,0.8),0.3,1.2),
        trail("BackLight1",(-0.6,0.6,-1.4),(1,0.2,0.25,0.9),0.18,0.4),
        trail("BackLight2",(0.6,0.6,-1.4),(1,0.2,0.25,0.9),0.18,0.4),
        effect("Spark","sparks",loop=True,rate=60,color=(1,0.85,0.3,1),size=0.12,speed=6,life=0.3,pos=(0,0.1,-0.6)),
        effect("DropSpark","burst",duration=0.5,rate=80,color=(1,0.7,0.2,1),size=0.15,speed=7,life=0.4),
        obj("Nos",[comp("ParticleEffect",kind="nitro",loop=True,playOnAwake=True,emissionRate=50,startColor=[0.4,0.7,1,1],startSize=0.35,startSpeed=5,lifetime=0.3)],pos=[0,0.5,-1.6],active=False),
        effect("Dust","dust",duration=0.8,rate=40,color=(0.9,0.85,0.75,0.8),size=0.6,speed=2,life=0.8,pos=(0,0.1,-0.8)),
        obj("Warp",[comp("ParticleEffect",kind="speedLines",loop=True,playOnAwake=True,emissionRate=40,startColor=[1,1,1,0.6],startSize=0.08,startSpeed=30,lifetime=0.4)],pos=[0,1.5,6],active=False),
        effect("Crash","burst",duration=1.0,rate=120,color=(1,0.5,0.2,1),size=0.4,speed=9,life=0.8),
        trail("WingLeft",(-2.4,0.9,-0.2),(1,1,1,0.7),0.12,0.5),
        trail("WingRight",(2.4,0.9,-0.2),(1,1,1,0.7),0.12,0.5),
    ]),
    obj("CameraLookAt", pos=[0,1,0]),
    obj("RankLabel", [comp("WorldText", text="1", fontSize=48, color=[1,1,1,1], faceCamera="/RaceCamera")], pos=[0,3,0]),
])

canvas = obj("GameCanvas", components=[
    rect((0,0),(1,1)), comp("Canvas"),
    comp("GameCanvasControl", gameplayPanelControl="/GameCanvas/GameplayPanel", PausePanel="/GameCanvas/PausePanel", loading="/GameCanvas/Loading"),
], children=[
    obj("GameplayPanel", [rect((0,0),(1,1)),
        comp("GameplayPanelControl", useLevelNumber=True, useProgressBar=True, useTapControlTutorial=True,
             levelNumberText="/GameCanvas/GameplayPanel/LevelText", progressBar="/GameCanvas/GameplayPanel/ProgressBar",
             progressFillBar="/GameCanvas/GameplayPanel/ProgressBar/Fill",
             tapToPlayText="/GameCanvas/GameplayPanel/TapToPlay/Label", TapToplay="/GameCanvas/GameplayPanel/TapToPlay")], [
        obj("LevelText", [rect((0.5,1),(0.5,1),(0,-140),(700,110)), comp("Text", text="level 1", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter")]),
        obj("ProgressBar", [rect((0.5,1),(0.5,1),(0,-240),(760,36)), comp("Image", sprite="rounded", color=[0,0,0,0.35])], [
            obj("Fill", [rect((0,0),(1,1)), comp("Image", sprite="rounded", color=[1,0.8,0.2,1], fillAmount=0, fillMethod="Horizontal")])]),
        obj("TapToPlay", [rect((0,0),(1,1)), comp("Image", color=[0,0,0,0]), comp("Button"),
                          comp("PointerDownHandler", onPointerDown=[call("/GameCanvas","OnTouched")])], [
            obj("Label", [rect((0.5,0.3),(0.5,0.3),(0,0),(900,140)), comp("Text", text="TAP TO PLAY", fontSize=96, color=[1,1,1,1], alignment="MiddleCenter")])]),
        obj("Home", [rect((0,1),(0,1),(90,-90),(130,130)), comp("Image", sprite="circle", color=[1,1,1,0.85]),
                     comp("Button", onClick=[call("/GameCanvas","Home")])], [
            obj("Icon", [rect((0,0),(1,1)), comp("Text", text="HOME", fontSize=34, color=[0.2,0.25,0.35,1], alignment="MiddleCenter")])]),
    ]),
    obj("Timer", [rect((0.5,0.5),(0.5,0.5),(0,250),(600,300)), comp("Timer", counter="/GameCanvas/Timer/Count", bg="/GameCanvas/Timer/Bg")], [
        obj("Bg", [rect((0,0),(1,1)), comp("Image", sprite="rounded", color=[0,0,0,0.3])], active=False),
        obj("Count", [rect((0,0),(1,1)), comp("Text", text="", fontSize=200, color=[1,1,1,1], alignment="MiddleCenter")]),
    ]),
    obj("PausePanel", [rect((0,0),(1,1)), comp("Image", color=[0.05,0.08,0.15,0.75]), comp("CanvasGroup", alpha=0),
                       comp("PointerDownHandler", onPointerDown=[call("/PlayerCar","OnPausePanelPointerDown","Player")])], [
        obj("Title", [rect((0.5,0.6),(0.5,0.6),(0,0),(900,160)), comp("Text", text="PAUSED", fontSize=120, color=[1,1,1,1], alignment="MiddleCenter")]),
        obj("Hint", [rect((0.5,0.5),(0.5,0.5),(0,0),(900,100)), comp("Text", text="touch to carry on", fontSize=56, color=[1,1,1,0.9], alignment="MiddleCenter")]),
        obj("ResumeButton", [rect((0.5,0.35),(0.5,0.35),(0,0),(520,150)), comp("Image", sprite="rounded", color=[0.25,0.8,0.4,1]),
                             comp("Button", onClick=[call("/GameCanvas","RemuseGame")])], [
            obj("Label", [rect((0,0),(1,1)), comp("Text", text="RESUME", fontSize=72, color=[1,1,1,1], alignment="MiddleCenter")])]),
    ]),
    obj("Loading", [rect((0,0),(1,1)), comp("Image", color=[0.1,0.5,0.9,1])], [
        obj("Label", [rect((0.5,0.5),(0.5,0.5),(0,0),(900,140)), comp("Text", text="loading…", fontSize=80, color=[1,1,1,1], alignment="MiddleCenter")])], active=False),
])

camera = obj("RaceCamera", tag="MainCamera", pos=[0,6,-12], components=[
    comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=800, backgroundColor=[0.55,0.8,1,1]),
    comp("VirtualCamera", follow="/PlayerCar/CameraLookAt", lookAt="/PlayerCar/CameraLookAt", followOffset=[0,4.5,-10], yawDamping=0.35,
         positionDamping=0.1, fieldOfView=60, farClipPlane=800),
    comp("MotionBlur", active=False, intensity=0.4),
    comp("CameraManagement", virtualCamera="/RaceCamera", cameraNoise="/RaceCamera", followRig="/RaceCamera"),
])

scene = {"include": ["../levels/track01.json"], "objects": [
    obj("GameManager", [comp("GameManager", Paths=["/Track/Segment1","/Track/Segment2","/Track/Segment3"], finish="/Finish",
                             path="/TrackPath", cameraManagement="/RaceCamera", motionBlur="/RaceCamera", playerPathFollower="/PlayerCar")]),
    obj("TrackPath", [comp("TrackPath")]),
    obj("TrackSurface", layer=9, components=[comp("MeshCollider"), comp("MeshRenderer", color=[0.92,0.95,1,1]),
                                             comp("TrackSurface", trackPath="/TrackPath", halfWidth=8, rimHeight=0.9)]),
    player_car, camera, canvas,
    obj("Sun", pos=[0,0,0], rot=[50,-30,0]),
    # The ground far below the track: a car that falls off lands here.
    obj("Ground", [comp("MeshRenderer", mesh="box", color=[0.45,0.74,0.42,1])], pos=[0,-330,1000], scale=[3000,2,4200]),
]}
open("scenes/gameplay.json","w").write(compact(scene,"The race: one track, the player's car, the race camera and the game canvas."))
