# The centre line of a level's track as the game builds it: an open cubic Bezier spline through
# the level's anchors with the game's automatic handles (engine/path/BezierPath), sampled by arc
# length. The content generators place hazards, scenery and tutorial pieces along it.
import math

HANDLE_FRACTION = 0.5  # BezierPath::kAutoHandleFraction


def _sub(a, b): return tuple(x - y for x, y in zip(a, b))
def _add(a, b): return tuple(x + y for x, y in zip(a, b))
def _mul(a, k): return tuple(x * k for x in a)
def _norm(a):
    m = math.sqrt(sum(x * x for x in a))
    return _mul(a, 1.0 / m) if m > 1e-9 else (0.0, 0.0, 0.0)


def bezier_points(anchors):
    """anchor, handle, handle, anchor, ... as BezierPath::PlaceAutomaticHandles lays them."""
    n = len(anchors)
    pts = [None] * (3 * (n - 1) + 1)
    for i, a in enumerate(anchors):
        pts[3 * i] = a
    for i, a in enumerate(anchors):
        direction, prev_d, next_d = (0.0, 0.0, 0.0), 0.0, 0.0
        if i > 0:
            to_prev = _sub(anchors[i - 1], a)
            direction = _sub(direction, _norm(to_prev))
            prev_d = math.dist(anchors[i - 1], a)
        if i < n - 1:
            to_next = _sub(anchors[i + 1], a)
            direction = _add(direction, _norm(to_next))
            next_d = math.dist(anchors[i + 1], a)
        direction = _norm(direction)
        if i > 0:
            pts[3 * i - 1] = _sub(a, _mul(direction, prev_d * HANDLE_FRACTION))
        if i < n - 1:
            pts[3 * i + 1] = _add(a, _mul(direction, next_d * HANDLE_FRACTION))
    last = len(pts) - 1
    pts[1] = _mul(_add(pts[0], pts[2]), 0.5)
    pts[last - 1] = _mul(_add(pts[last], pts[last - 2]), 0.5)
    return pts


def _cubic(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


class Track:
    """A level's track, for placing things along it.

    track.length             the arc length of the centre line, in world units, from the first
                             anchor to the last (the finish line's points included);
    track.finish             the fraction of the length at which the finish line stands;
    track.width              the half width of the slide (centre to rim), in world units;
    track.point(fraction)    the centre line at `fraction` (0..1, clamped) of the length, as a
                             dict {"position": [x, y, z], "forward": [x, y, z] (unit tangent,
                             downhill), "right": [x, y, z] (unit, horizontal, to the driver's
                             right), "width": half width};
    track.beside(fraction, lateral, up=0)
                             a world position `lateral` units to the right of the centre line
                             (negative: left) and `up` above it;
    track.yaw_pitch(fraction) the heading of the track there, in degrees, as an object's rotation
                             [pitch, yaw, 0] that lines it up with the track.
    """

    def __init__(self, anchors, width, finish_anchor, samples_per_segment=64):
        self.anchors = [tuple(a) for a in anchors]
        self.width = width
        pts = bezier_points(self.anchors)
        self._pos, self._dist = [self.anchors[0]], [0.0]
        self.anchor_distance = [0.0]  # arc length at each anchor
        total = 0.0
        for s in range(len(self.anchors) - 1):
            seg = pts[3 * s:3 * s + 4]
            for k in range(1, samples_per_segment + 1):
                p = _cubic(*seg, k / samples_per_segment)
                total += math.dist(p, self._pos[-1])
                self._pos.append(p)
                self._dist.append(total)
            self.anchor_distance.append(total)
        self.length = total
        self.finish = self.anchor_distance[finish_anchor] / total if total > 0 else 0.0

    def _at(self, distance):
        distance = min(max(distance, 0.0), self.length)
        lo, hi = 0, len(self._dist) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self._dist[mid] <= distance: lo = mid
            else: hi = mid
        span = self._dist[hi] - self._dist[lo]
        t = (distance - self._dist[lo]) / span if span > 0 else 0.0
        a, b = self._pos[lo], self._pos[hi]
        return tuple(x + (y - x) * t for x, y in zip(a, b)), _norm(_sub(b, a))

    def point(self, fraction):
        fraction = min(max(fraction, 0.0), 1.0)
        position, forward = self._at(fraction * self.length)
        right = _norm((forward[2], 0.0, -forward[0]))
        return {"position": [round(x, 3) for x in position], "forward": [round(x, 4) for x in forward],
                "right": [round(x, 4) for x in right], "width": self.width}

    def beside(self, fraction, lateral, up=0.0):
        p = self.point(fraction)
        return [round(c + r * lateral + (up if axis == 1 else 0.0), 2)
                for axis, (c, r) in enumerate(zip(p["position"], p["right"]))]

    def yaw_pitch(self, fraction):
        f = self.point(fraction)["forward"]
        yaw = math.degrees(math.atan2(f[0], f[2]))
        pitch = -math.degrees(math.atan2(f[1], math.hypot(f[0], f[2])))
        return [round(pitch, 2), round(yaw, 2), 0]
