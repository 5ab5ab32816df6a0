# The small JSON builders the content generators share: objects, components, UI rects, and the
# compact layout the scene files are written in (short lists of numbers or strings on one line).
import json, re

def compact(obj, header, ascii_only=True):
    s = json.dumps(obj, indent=1, ensure_ascii=ascii_only)
    s = re.sub(r'\[\s*((?:"[^"\n]*"|-?[\d.e-]+|true|false)(?:,\s*(?:"[^"\n]*"|-?[\d.e-]+|true|false))*)\s*\]',
               lambda m: "[" + re.sub(r',\s*', ', ', m.group(1)) + "]", s)
    return "// " + header + "\n" + s + "\n"

def comp(t, **fields):
    c = {"type": t}
    if fields: c["fields"] = fields
    return c

def obj(name, components=(), children=(), pos=None, rot=None, scale=None, active=True, tag=None, layer=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if layer is not None: o["layer"] = layer
    if not active: o["active"] = False
    t = {}
    if pos is not None: t["position"] = pos
    if rot is not None: t["rotation"] = rot
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if components: o["components"] = list(components)
    if children: o["children"] = list(children)
    return o

def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(amin), anchorMax=list(amax), anchoredPosition=list(pos),
                sizeDelta=list(size), pivot=list(pivot))
