# The tutorial's objects on the tutorial level (level 1): the pieces that teach the drag, placed
# along that level's track. The level generator (levels.py) calls tutorial_objects once, while it
# builds level 1, and adds what it returns as children of the level-1 object.
#
# `track` is a track_line.Track for level 1:
#   track.length             arc length of the centre line in world units (finish points included);
#   track.finish             the fraction of the length at which the finish line stands;
#   track.width              half width of the slide, centre to rim;
#   track.point(fraction)    {"position": [x, y, z], "forward": [x, y, z], "right": [x, y, z],
#                            "width": w} at `fraction` (0..1) of track.length: the centre line's
#                            point, its unit tangent (downhill), its horizontal unit right and the
#                            half width;
#   track.beside(fraction, lateral, up=0)   a position `lateral` units right of the centre line;
#   track.yaw_pitch(fraction)               [pitch, yaw, 0] that lines an object up with the track.
# Level 1's jump pad (which clears the tutorial) stands at levels.TUTORIAL_JUMP of the length,
# after 60 % of it; pieces are expected before that.
# Object paths inside the level are "/Level1/<name>/..." (the level object is "Level1").
#
# The lessons, in the order the car meets them: the collision trigger arms the first "steer right"
# lesson a few seconds after the start, a right volume the second one and a left volume the last.
# Each lesson slows the game to 0.3 and shows its hint until the car has moved to that side.
from scene_json import comp, obj, rect

ROOT = "/Level1/Tutorial"
# Where along the track (fractions of its length) the lessons are armed.
FIRST_RIGHT = 0.07
SECOND_RIGHT = 0.26
LEFT = 0.45
# The AI car that waits at the start until the player's car reaches the collision trigger.
HELD_AI_CAR = "/AI/AiCar3"

WHITE = [1, 1, 1, 1]
OUTLINE = [0.05, 0.12, 0.3, 0.9]
SKIN = [1.0, 0.84, 0.68, 1]
SKIN_SHADE = [0.93, 0.72, 0.55, 1]
ARROW = [1.0, 0.8, 0.15, 1]
CUFF = [0.3, 0.55, 0.95, 1]


def image(name, pos, size, color, sprite="pill", rot=0):
    # Hints never take the finger: the drag that answers them goes to the car.
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), pos, size), comp("Image", sprite=sprite, color=color, raycastTarget=False)],
               rot=[0, 0, rot] if rot else None)


def arrow(side, y):
    """A thick arrow across the hint pointing to `side` (+1 right, -1 left): a shaft and a two-bar
    head, each bar a rounded stroke."""
    tip = 250 * side
    return obj("Arrow", [rect((0.5, 0.5), (0.5, 0.5), (0, y), (600, 160))], [
        image("Shaft", (-20 * side, 0), (470, 46), ARROW),
        image("HeadUpper", (tip - 52 * side, 40), (150, 46), ARROW, "pill", -42 * side),
        image("HeadLower", (tip - 52 * side, -40), (150, 46), ARROW, "pill", 42 * side),
    ])


def hand(side, y):
    """A hand with its index finger on the arrow's tail, drawn for a drag to `side` and mirrored
    for the other."""
    parts = [("Finger", (0, 62), (46, 130), SKIN, "pill", 0),
             ("Curled1", (38, 4), (36, 60), SKIN_SHADE, "pill", 0),
             ("Curled2", (70, -2), (34, 54), SKIN_SHADE, "pill", 0),
             ("Thumb", (-46, -30), (38, 92), SKIN, "pill", -38),
             ("Palm", (20, -46), (124, 120), SKIN, "rounded", 0),
             ("Cuff", (20, -114), (132, 32), CUFF, "rounded", 0)]
    return obj("Hand", [rect((0.5, 0.5), (0.5, 0.5), (-150 * side, y), (200, 240))],
               [image(name, (x * side, py), size, color, sprite, rot * side)
                for name, (x, py), size, color, sprite, rot in parts])


def hint(name, side, caption):
    """One steering hint on the tutorial's canvas: the caption, the arrow and the hand. It sits in
    the open track below the player's car, clear of the car the player is steering and of the
    level caption, the progress bar and the rank at the top."""
    return obj(name, [rect((0.5, 0.3), (0.5, 0.3), (0, 0), (860, 540))], [
        image("Backdrop", (0, 0), (860, 540), [0.04, 0.1, 0.25, 0.55], sprite="rounded"),
        obj("Caption", [rect((0.5, 1), (0.5, 1), (0, -85), (820, 120)),
                        comp("Text", text=caption, fontSize=92, color=WHITE, alignment="MiddleCenter", outlineColor=OUTLINE)]),
        arrow(side, -10),
        hand(side, -125),
    ], active=False)


def tutorial_objects(track):
    """The tutorial's manager with its two hints, the collision trigger that arms the first right
    lesson, and the right and left volumes further down."""
    width = track.width

    def across(name, f, components, height):
        return obj(name, components, pos=track.beside(f, 0, height), rot=track.yaw_pitch(f))

    canvas = obj("TutorialCanvas", [
        rect((0, 0), (1, 1)),
        # Under the game canvas, so its pause and game-over panels cover a hint still showing.
        comp("Canvas", sortOrder=-1),
    ], [hint("IndicationRight", 1, "SWIPE RIGHT"), hint("IndicationLeft", -1, "SWIPE LEFT")])
    manager = obj("TutorialManager", [
        comp("TutorialManager", indication=ROOT + "/TutorialCanvas/IndicationRight",
             indicationLeft=ROOT + "/TutorialCanvas/IndicationLeft"),
        comp("TutorialManager1"),
    ])
    # A solid, unseen wall across the slide: the player's car running into it arms the first
    # lesson and lets the held AI car go.
    trigger = across("TutorialTrigger", FIRST_RIGHT, [
        comp("BoxCollider", isTrigger=False, size=[2 * width + 6, 6, 1.5], center=[0, 2, 0]),
        comp("PlayerTrigerAndHit", aiPlayers=HELD_AI_CAR, collider=ROOT + "/TutorialTrigger"),
    ], 0)
    volume = lambda name, f, left: across(name, f, [
        comp("BoxCollider", isTrigger=True, size=[2 * width + 6, 8, 3], center=[0, 3, 0]),
        comp("SwiptTutorial", isLeft=left),
    ], 0)
    # The solid body of the level's jump pad, the ramp's foot just before the pad's volume: the
    # player's car running into it ends the tutorial's hold on the car (PlayerJump's collision)
    # before the volume throws it into the air. Neither kind of car jumps off the body itself.
    import levels  # levels imports this module; by the time it calls us it is loaded
    pad_body = across("JumpPadBody", levels.TUTORIAL_JUMP, [
        comp("BoxCollider", isTrigger=False, size=[2 * width - 2, 1.5, 3], center=[0, 0.75, -2.25]),
        comp("PlayerJump", canPlayerJump=False, canAiJump=False),
    ], 0)
    return [canvas, manager, trigger, volume("SwipeRight", SECOND_RIGHT, False), volume("SwipeLeft", LEFT, True), pad_body]
