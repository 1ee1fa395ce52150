"""Scene files ("zar_scene" XML) for the engine's scene manager, which makes each node by the
name of its type through the scene-node factories and hands it its attribute block: one empty
element a value, named after the value's type, in the order the node reads them.

A node here is (type name, [(value type, name, value text)...]); the helpers give the texts
the attribute reader expects: numbers joined by ", ", colours as eight hex digits ARGB.
"""
from xml.sax.saxutils import quoteattr


def vector(x, y, z):
    return "%g, %g, %g" % (x, y, z)


def colour(a, r, g, b):
    return "%02x%02x%02x%02x" % (a, r, g, b)


def scene_node(type_name, name, at, values):
    """A node placed at at (the level places it again at its marker), its base values first."""
    base = [("string", "Name", name), ("int", "Id", "-1"), ("vector3d", "Position", vector(*at)),
            ("vector3d", "Rotation", vector(0, 0, 0)), ("vector3d", "Scale", vector(1, 1, 1)),
            ("bool", "Visible", "true")]
    lines = "".join('   <%s name=%s value=%s/>\n' % (kind, quoteattr(n), quoteattr(v)) for kind, n, v in base + values)
    return ' <node type=%s>\n  <attributes>\n%s  </attributes>\n </node>\n' % (quoteattr(type_name), lines)


def scene(nodes):
    return '<?xml version="1.0" encoding="UTF-8"?>\n<zar_scene>\n%s</zar_scene>\n' % "".join(nodes)


def camp_fire(name):
    """A classic particle node of flames: a box emitter under the logs throws orange sparks
    up, a gravity affector lifts them (a negative weight: hot air) and a fade-out affector
    turns them dark and clear before they die."""
    values = [("bool", "GlobalParticles", "true"), ("float", "ParticleWidth", "16"),
              ("float", "ParticleHeight", "16"), ("enum", "Emitter", "Box"),
              ("vector3d", "Box", vector(18, 18, 4)), ("vector3d", "Direction", vector(0, 0, 0.09)),
              ("int", "MinParticlesPerSecond", "45"), ("int", "MaxParticlesPerSecond", "70"),
              ("color", "MinStartColor", colour(255, 255, 90, 10)), ("color", "MaxStartColor", colour(255, 255, 200, 60)),
              ("int", "MinLifeTime", "700"), ("int", "MaxLifeTime", "1300"), ("int", "MaxAngleDegrees", "12"),
              ("enum", "Affector", "FadeOut"), ("color", "TargetColor", colour(0, 60, 10, 0)),
              ("float", "FadeOutTime", "700"),
              ("enum", "Affector", "Gravity"), ("vector3d", "Gravity", vector(0, 0, 0.06)),
              ("float", "TimeForceLost", "900")]
    return scene_node("particleSystem", name, (0, 0, 12), values)
