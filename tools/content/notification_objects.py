# The reminder notifications of the loading scene: the Notifications object that lives for the
# whole run, and the line on the loading screen that shows what the reminder the player came back
# through carried. Called from make_loading.py.
from scene_json import comp, obj, rect

GAME_NAME = "Toboggan"
REMINDERS = [
    "Your toboggan is waxed and waiting. Come back and race!",
    "Five rivals are lining up at the top of the slide. Ready?",
    "The snow is fresh today: perfect for a new personal best.",
    "A jump pad misses you. Come back for a flight!",
    "The next level will not finish itself. Come back and race!",
    "Your animals are asking where you went. Time for a ride?",
]

def add_notifications(scene, canvas):
    """Adds the Notifications object to the scene and its opening line to the loading canvas."""
    canvas["children"].append(obj("OpenText", [
        rect((0, 0), (1, 0), (0, 150), (-120, 60)),
        comp("Text", text="", fontSize=36, color=[1, 1, 1, 0.85], alignment="MiddleCenter")]))
    scene["objects"].append(obj("Notifications", [comp(
        "Notifications", OpenText="/LoadingCanvas/OpenText", RandomNotifications=REMINDERS,
        totalNotifications=10, gameName=GAME_NAME, intervalType="ThreeDays")]))
