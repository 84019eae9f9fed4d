#!/usr/bin/python3
"""Writes the property lists of content/: the language list, the localisation table and the
six particle definitions.

Usage: make_data.py <content dir>

Particle numbers are scene points of the 768-point window and seconds: the engine keeps a
free system's particles in its parent's space, so they are not scaled with the node.
"""
import os
import plistlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import texts  # noqa: E402


def color(r, g, b, a):
    return "{%g, %g, %g, %g}" % (r, g, b, a)


PARTICLES = {
    # Anti-aircraft tracers: a short burst of glowing rounds climbing from the ground.
    "tracers.plist": {
        "texture": "spark.png", "maxParticles": 40, "emissionRate": 28, "duration": 0.6,
        "life": 1.5, "lifeVariance": 0.3, "speed": 520, "speedVariance": 70,
        "angle": 90, "angleVariance": 5, "gravityX": 0, "gravityY": -70,
        "startSize": 7, "startSizeVariance": 2, "endSize": 3, "endSizeVariance": 1,
        "startColor": color(1, 0.85, 0.45, 1), "startColorVariance": color(0, 0.1, 0.1, 0),
        "endColor": color(1, 0.35, 0.1, 0), "endColorVariance": color(0, 0, 0, 0),
        "positionVarianceX": 4, "positionVarianceY": 0, "rotationStart": 0, "rotationEnd": 0,
        "blendAdditive": True,
    },
    # A burning aircraft: fire at the source turning into dark smoke that drifts up.
    "smokeBly.plist": {
        "texture": "puff.png", "maxParticles": 70, "emissionRate": 45, "duration": -1,
        "life": 1.2, "lifeVariance": 0.3, "speed": 35, "speedVariance": 15,
        "angle": 90, "angleVariance": 25, "gravityX": 0, "gravityY": 30,
        "startSize": 16, "startSizeVariance": 5, "endSize": 46, "endSizeVariance": 10,
        "startColor": color(1, 0.55, 0.2, 0.95), "startColorVariance": color(0, 0.1, 0.05, 0),
        "endColor": color(0.14, 0.14, 0.16, 0), "endColorVariance": color(0.03, 0.03, 0.03, 0),
        "positionVarianceX": 4, "positionVarianceY": 3, "rotationStart": 0, "rotationEnd": 90,
        "blendAdditive": False,
    },
    # A floor blown off a house (and a barrage balloon bursting): fire and a big dark cloud.
    "smokeHouseBang.plist": {
        "texture": "puff.png", "maxParticles": 80, "emissionRate": 260, "duration": 0.25,
        "life": 1.6, "lifeVariance": 0.5, "speed": 90, "speedVariance": 50,
        "angle": 90, "angleVariance": 70, "gravityX": 0, "gravityY": 20,
        "startSize": 30, "startSizeVariance": 10, "endSize": 90, "endSizeVariance": 20,
        "startColor": color(1, 0.62, 0.28, 1), "startColorVariance": color(0, 0.15, 0.1, 0),
        "endColor": color(0.17, 0.16, 0.19, 0), "endColorVariance": color(0.03, 0.03, 0.03, 0),
        "positionVarianceX": 30, "positionVarianceY": 12, "rotationStart": 0, "rotationEnd": 120,
        "blendAdditive": False,
    },
    # Debris of a floor: tumbling pieces thrown up and falling back (texture set by the game).
    "thrash.plist": {
        "texture": "thrash01.png", "maxParticles": 14, "emissionRate": 120, "duration": 0.1,
        "life": 1.4, "lifeVariance": 0.4, "speed": 230, "speedVariance": 90,
        "angle": 90, "angleVariance": 55, "gravityX": 0, "gravityY": -600,
        "startSize": 14, "startSizeVariance": 4, "endSize": -1, "endSizeVariance": 0,
        "startColor": color(1, 1, 1, 1), "startColorVariance": color(0, 0, 0, 0),
        "endColor": color(0.8, 0.8, 0.8, 0.3), "endColorVariance": color(0, 0, 0, 0),
        "positionVarianceX": 20, "positionVarianceY": 8, "rotationStart": 0, "rotationEnd": 720,
        "blendAdditive": False,
    },
    # A bomb shot down in the air: a ball of fire opening into smoke.
    "smokeBulletBang.plist": {
        "texture": "puff.png", "maxParticles": 50, "emissionRate": 320, "duration": 0.15,
        "life": 0.9, "lifeVariance": 0.3, "speed": 130, "speedVariance": 60,
        "angle": 0, "angleVariance": 180, "gravityX": 0, "gravityY": 10,
        "startSize": 20, "startSizeVariance": 6, "endSize": 60, "endSizeVariance": 12,
        "startColor": color(1, 0.78, 0.38, 1), "startColorVariance": color(0, 0.1, 0.1, 0),
        "endColor": color(0.2, 0.2, 0.22, 0), "endColorVariance": color(0.03, 0.03, 0.03, 0),
        "positionVarianceX": 6, "positionVarianceY": 6, "rotationStart": 0, "rotationEnd": 90,
        "blendAdditive": False,
    },
    # A crate shot open: a bright, pale green puff.
    "smokeBonusBang.plist": {
        "texture": "puff.png", "maxParticles": 44, "emissionRate": 220, "duration": 0.2,
        "life": 0.8, "lifeVariance": 0.2, "speed": 110, "speedVariance": 40,
        "angle": 0, "angleVariance": 180, "gravityX": 0, "gravityY": 0,
        "startSize": 16, "startSizeVariance": 5, "endSize": 46, "endSizeVariance": 10,
        "startColor": color(0.9, 1, 0.75, 0.95), "startColorVariance": color(0.05, 0, 0.1, 0),
        "endColor": color(0.55, 0.7, 0.5, 0), "endColorVariance": color(0, 0, 0, 0),
        "positionVarianceX": 8, "positionVarianceY": 8, "rotationStart": 0, "rotationEnd": 60,
        "blendAdditive": False,
    },
}


def write(path, value):
    with open(path, "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_XML, sort_keys=False)
    print("wrote", os.path.relpath(path))


def main():
    content = sys.argv[1]
    data = os.path.join(content, "data")
    os.makedirs(data, exist_ok=True)
    write(os.path.join(data, "applicationSettings.plist"), {"localization": list(texts.LANGUAGES)})
    write(os.path.join(data, "localization.plist"), {code: texts.T[code] for code in texts.LANGUAGES})
    for name, d in PARTICLES.items():
        write(os.path.join(content, "Assets", name), d)


if __name__ == "__main__":
    main()
