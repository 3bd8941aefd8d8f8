#!/usr/bin/env python3
"""Writes the front panel element pictures (switch faces, knobs, slider
handles, the return glyph) as SVG into resources/pictures/elements and
lists them in resources/elements.qrc. Run from the repository root."""
import os

OUT = "resources/pictures/elements"
COLOURS = [("#202020", "#f0f0f0"), ("#1c8a2a", "#7de08a"), ("#d0b000", "#fff070"), ("#b01818", "#ff8080"),
           ("#1840b0", "#80a8ff")]


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{body}</svg>\n')


def switch(typ, on, col):
    dark, light = col
    plate = '<rect x="1" y="1" width="28" height="48" rx="3" fill="#c8c8c8" stroke="#606060"/>\n'
    if typ in (0, 4):  # toggle lever
        y2 = 8 if on else 42
        base = '' if typ == 4 else plate
        return svg(30, 50, base + '<circle cx="15" cy="25" r="8" fill="#909090" stroke="#404040"/>\n'
                   f'<path d="M15 25 L15 {y2}" stroke="{dark}" stroke-width="5" stroke-linecap="round"/>\n'
                   f'<circle cx="15" cy="{y2}" r="4" fill="{light}" stroke="{dark}"/>\n')
    if typ in (1, 10):  # push switch / push button
        inset = 3 if on else 0
        return svg(30, 50, plate + f'<rect x="{5 + inset}" y="{15 + inset}" width="{20 - 2 * inset}" '
                   f'height="{20 - 2 * inset}" rx="3" fill="{light if on else dark}" stroke="#303030"/>\n')
    if typ in (3, 9):  # rotary
        angle = 45 if on else -45
        return svg(30, 50, plate + '<circle cx="15" cy="25" r="11" fill="#a0a0a0" stroke="#404040"/>\n'
                   f'<rect x="12" y="13" width="6" height="24" rx="2" fill="{dark}" '
                   f'transform="rotate({angle} 15 25)"/>\n'
                   f'<text x="3" y="9" font-size="7" font-family="Arial">0</text>'
                   f'<text x="23" y="9" font-size="7" font-family="Arial">1</text>\n')
    # rockers (2, 5..8)
    lit = typ in (7, 8) and on
    top, bottom = (light, dark) if on else (dark, light)
    glow = '<rect x="9" y="6" width="12" height="4" fill="#ffe060"/>\n' if lit else ''
    return svg(30, 50, plate + f'<rect x="5" y="4" width="20" height="21" fill="{top}" stroke="#303030"/>\n'
               f'<rect x="5" y="25" width="20" height="21" fill="{bottom}" stroke="#303030"/>\n' + glow +
               '<text x="12" y="20" font-size="9" font-family="Arial" fill="#ffffff">I</text>'
               '<text x="11" y="41" font-size="9" font-family="Arial" fill="#ffffff">O</text>\n')


KNOBS = [("#d8d8d8", True), ("#808080", False), ("#3050c0", False), ("#30a040", False), ("#c03030", False),
         ("#e0c020", False), ("#4060d0", True), ("#40b050", True), ("#d04040", True), ("#e0d040", True)]


def knob(colour, metallic):
    grad = ('<defs><radialGradient id="g" cx="35%" cy="30%" r="75%">'
            f'<stop offset="0" stop-color="#ffffff"/><stop offset="{0.35 if metallic else 0.15}" stop-color="{colour}"/>'
            '<stop offset="1" stop-color="#202020"/></radialGradient></defs>\n')
    ridges = ''.join(f'<path d="M50 6 L50 12" stroke="#00000040" stroke-width="2" transform="rotate({a} 50 50)"/>'
                     for a in range(0, 360, 20)) if metallic else ''
    return svg(100, 100, grad + '<circle cx="50" cy="50" r="47" fill="url(#g)" stroke="#303030" stroke-width="2"/>\n'
               + ridges + '\n<circle cx="50" cy="50" r="34" fill="none" stroke="#ffffff30" stroke-width="2"/>\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for c, col in enumerate(COLOURS):
        for t in range(11):
            for on in (0, 1):
                files[f"{12100 + 100 * c + 2 * t + on}.svg"] = switch(t, on, col)
    for i, (colour, metallic) in enumerate(KNOBS):
        files[f"POTI{i}.svg"] = knob(colour, metallic)
    files["VSLIDER.svg"] = svg(21, 11, '<rect x="0.5" y="0.5" width="20" height="10" rx="2" fill="#c0c0c0" '
                               'stroke="#404040"/>\n<path d="M2 5.5 H19" stroke="#303030" stroke-width="1.5"/>\n')
    files["HSLIDER.svg"] = svg(11, 21, '<rect x="0.5" y="0.5" width="10" height="20" rx="2" fill="#c0c0c0" '
                               'stroke="#404040"/>\n<path d="M5.5 2 V19" stroke="#303030" stroke-width="1.5"/>\n')
    files["RETURN.svg"] = svg(12, 12, '<path d="M10 2 V7 H3 M5 4.5 L2.5 7 L5 9.5" stroke="#000000" '
                              'stroke-width="1.4" fill="none"/>\n')
    for name, text in files.items():
        with open(os.path.join(OUT, name), "w") as f:
            f.write(text)
    with open("resources/elements.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/pictures">\n')
        for name in sorted(files):
            f.write(f'  <file alias="{name}">pictures/elements/{name}</file>\n')
        f.write('</qresource>\n</RCC>\n')


if __name__ == "__main__":
    main()
