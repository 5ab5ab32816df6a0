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


def tutorial_objects(track):
    """The tutorial's objects for level 1, as scene_json objects (dicts); none yet."""
    return []
