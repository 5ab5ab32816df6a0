# The match-making screen that opens every race: six player slots that fill one by one, then a
# tip. Added to the race scene by add_to_race(). Run through make_gameplay.py.
from scene_json import comp, obj, rect

INK = [0.13, 0.17, 0.32, 1]
WHITE = [1, 1, 1, 1]
L = "/GameCanvas/Lobby"
SLOT_XY = [(-260, 420), (260, 420), (-260, 20), (260, 20), (-260, -380), (260, -380)]
# The player's own slot is the last one; its frame shows the profile frame picked on the menu.
PLAYER = 5

def _label(name, anchor, pos, size, text, font, color=INK, active=True):
    return obj(name, [rect(anchor, anchor, pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment="MiddleCenter")],
               active=active)

def _slot(i):
    player = i == PLAYER
    return obj("Slot%d" % i, [rect((0.5, 0.5), (0.5, 0.5), SLOT_XY[i], (460, 360)),
                              comp("Image", sprite="panel_gold" if player else "panel", color=WHITE)], [
        # The searching placeholder, until the slot's player has joined.
        obj("Searching", [rect((0, 0), (1, 1))], [
            obj("Ring", [rect((0.5, 0.5), (0.5, 0.5), (0, 40), (190, 190)), comp("Image", sprite="circle", color=[0.85, 0.88, 0.95, 1])], [
                obj("Hole", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (130, 130)), comp("Image", sprite="circle", color=WHITE)]),
                obj("Dot", [rect((0.5, 0.5), (0.5, 0.5), (0, 80), (40, 40)), comp("Image", sprite="circle_blue", color=WHITE),
                            comp("SpringScaleAnimation", scaleFactor=0.6, frequency=5, damping=0.4)])]),
            _label("Label", (0.5, 0), (0, 60), (420, 60), "searching…", 40, color=[0.35, 0.38, 0.5, 1]),
        ]),
        # The picture in its frame (the frame is the picture's parent), and the name.
        obj("Frame", [rect((0.5, 0.5), (0.5, 0.5), (0, 40), (200, 200)), comp("Image", sprite="rounded_gold" if player else "rounded_blue", color=WHITE)], [
            obj("Gap", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (170, 170)), comp("Image", sprite="circle", color=[0.97, 0.98, 1, 1])]),
            obj("Picture", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (146, 146)), comp("Image", sprite="circle_white", color=WHITE)]),
        ], active=False),
        _label("Name", (0.5, 0), (0, 60), (420, 70), "", 52, active=False),
    ] + ([_label("You", (0.5, 1), (0, -30), (200, 44), "YOU", 34, color=[0.55, 0.35, 0.05, 1])] if player else []))

def lobby(opponents):
    """The screen, for the canvas; `opponents` are the object paths of the race's AI cars."""
    return obj("Lobby", [rect((0, 0), (1, 1)), comp("Image", color=[0.1, 0.2, 0.42, 1]),
                         comp("MultiPlayerScreenManager", isFailPanel=False, AllOpponents=list(opponents),
                              animalDataPlayer="/PlayerAnimalData",
                              playerTexts=[L + "/Slot%d/Name" % i for i in range(6)],
                              avatarImages=[L + "/Slot%d/Frame/Picture" % i for i in range(6)],
                              loadings=[L + "/Slot%d/Searching" % i for i in range(6)],
                              frameSprite=L + "/Slot%d/Frame" % PLAYER, loadingsTitle=L + "/Title", tips=L + "/Tip")], [
        _label("Header", (0.5, 1), (0, -200), (1000, 120), "MATCH", 110, color=WHITE),
        _label("Title", (0.5, 1), (0, -320), (1000, 80), "searching for players…", 56, color=[0.8, 0.88, 1, 1]),
    ] + [_slot(i) for i in range(6)] + [
        obj("Tip", [rect((0.5, 0), (0.5, 0), (0, 260), (940, 220)), comp("Image", sprite="panel", color=[1, 1, 1, 0.95])], [
            _label("Head", (0.5, 1), (0, -50), (880, 60), "TIP", 48, color=[0.85, 0.45, 0.1, 1]),
            _label("Text", (0.5, 0.5), (0, -25), (880, 110), "hold your finger down to slide;\nlift it to pause the race", 42),
        ], active=False),
    ])

def add_to_race(scene, canvas, opponents):
    """Puts the screen on the race canvas, over everything but its loading cover, and the run's
    player record (what the player's slot shows when the race is started without the menu)."""
    loading = canvas["children"].pop()
    canvas["children"] += [lobby(opponents), loading]
    scene["objects"].append(obj("PlayerAnimalData", [comp("PlayerAnimalData", animalName="Player", avatar="circle_orange", Frame="rounded_gold")]))
