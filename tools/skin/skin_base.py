"""Palette, pixel places of the controls, SVG helpers and the Quellor mark
shared by every image of the skin.

Control places are where the dialogs put their template controls, in pixels:
x = MulDiv(x_dlu, 6, 4), y = MulDiv(y_dlu, 13, 8), rounded half away from
zero. Labels on the backgrounds line up with them.
"""

FONT = "Noto Sans CJK SC, WenQuanYi Micro Hei, sans-serif"
LATIN = "Liberation Sans, Noto Sans CJK SC, sans-serif"

# Palette: a deep navy title band, a light body, one blue-to-cyan accent.
NAVY_0 = "#0E1630"
NAVY_1 = "#1B2C5C"
NAVY_2 = "#2A4387"
BLUE = "#2F7BFF"
BLUE_DARK = "#1D5AD6"
BLUE_DEEP = "#1746A8"
CYAN = "#25C2F2"
BODY = "#F2F5FB"
CARD = "#FFFFFF"
CARD_LINE = "#DCE3EF"
ROW_LINE = "#EDF1F7"
INK = "#1D2540"
MUTED = "#67728C"
FIELD = "#253152"
FIELD_LINE = "#3C4D7A"
GREEN = "#1FAF6E"
AMBER = "#F29A1B"


def mul_div(value, numerator, denominator):
    """MulDiv: value * numerator / denominator, rounded half away from zero."""
    product = value * numerator
    quotient, remainder = divmod(abs(product), denominator)
    if 2 * remainder >= denominator:
        quotient += 1
    return quotient if product >= 0 else -quotient


def dlu_rect(x, y, cx, cy):
    return (mul_div(x, 6, 4), mul_div(y, 13, 8), mul_div(cx, 6, 4), mul_div(cy, 13, 8))


# Where the submit dialog (template 160) puts its controls, in pixels.
SUMMARY_LINES = [dlu_rect(192, 104, 200, 8), dlu_rect(192, 123, 201, 8),
                 dlu_rect(192, 144, 202, 8), dlu_rect(192, 163, 202, 8)]
EMAIL_FIELD = dlu_rect(191, 190, 117, 12)
PHONE_FIELD = dlu_rect(192, 215, 117, 12)
EMAIL_PROMPT = dlu_rect(315, 191, 120, 8)
PHONE_PROMPT = dlu_rect(315, 215, 120, 8)
SUBMIT_CLOSE = dlu_rect(422, 16, 38, 14)[:2]
SUBMIT_BUTTON = dlu_rect(175, 254, 50, 14)[:2]
# Main window: pixel places fixed by the window itself.
MAIN_CLOSE = (640, 26)
MAIN_START = (447, 305)
# Result dialogs.
OK_CONFIRM = dlu_rect(85, 78, 50, 14)[:2]
OK_LINK = (80, 80)
FAIL_AGAIN = dlu_rect(41, 79, 50, 14)[:2]
FAIL_GIVE_UP = dlu_rect(121, 79, 50, 14)[:2]


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def text(x, y, content, size, fill=INK, weight="normal", anchor="start", family=FONT,
         extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" '
            f'font-weight="{weight}" fill="{fill}" text-anchor="{anchor}" {extra}>'
            f'{esc(content)}</text>')


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    parts = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
                    for o, c, a in stops)
    return (f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'{parts}</linearGradient>')


def blur(id_, deviation):
    return (f'<filter id="{id_}" x="-20%" y="-20%" width="140%" height="140%">'
            f'<feGaussianBlur stdDeviation="{deviation}"/></filter>')


# ---------------------------------------------------------------- marks ---

def chip_mark(cx, cy, size, detailed=True):
    """The Quellor mark: a processor chip on a blue tile with a cyan Q-ring.
    `size` is the tile's side; smaller sizes drop the fine detail."""
    s = size
    x0, y0 = cx - s / 2, cy - s / 2
    r = s * 0.22
    parts = [
        f'<rect x="{x0}" y="{y0}" width="{s}" height="{s}" rx="{r}" fill="url(#markTile)"/>',
        f'<rect x="{x0 + s * 0.02}" y="{y0 + s * 0.02}" width="{s * 0.96}" height="{s * 0.48}" '
        f'rx="{r * 0.9}" fill="#FFFFFF" fill-opacity="0.10"/>',
    ]
    body = s * 0.46
    bx, by = cx - body / 2, cy - body / 2
    stroke = max(s * 0.045, 1.2)
    pins = 3 if detailed else 2
    pin_len = s * 0.09
    pin_w = max(s * 0.04, 1.0)
    for i in range(pins):
        t = (i + 1) / (pins + 1)
        px = bx + body * t
        py = by + body * t
        parts.append(f'<rect x="{px - pin_w / 2}" y="{by - pin_len - stroke / 2}" width="{pin_w}" '
                     f'height="{pin_len}" rx="{pin_w / 2}" fill="#FFFFFF"/>')
        parts.append(f'<rect x="{px - pin_w / 2}" y="{by + body + stroke / 2}" width="{pin_w}" '
                     f'height="{pin_len}" rx="{pin_w / 2}" fill="#FFFFFF"/>')
        parts.append(f'<rect x="{bx - pin_len - stroke / 2}" y="{py - pin_w / 2}" width="{pin_len}" '
                     f'height="{pin_w}" rx="{pin_w / 2}" fill="#FFFFFF"/>')
        parts.append(f'<rect x="{bx + body + stroke / 2}" y="{py - pin_w / 2}" width="{pin_len}" '
                     f'height="{pin_w}" rx="{pin_w / 2}" fill="#FFFFFF"/>')
    parts.append(f'<rect x="{bx}" y="{by}" width="{body}" height="{body}" rx="{body * 0.16}" '
                 f'fill="{NAVY_0}" fill-opacity="0.35" stroke="#FFFFFF" stroke-width="{stroke}"/>')
    ring = body * 0.25
    ring_w = max(s * 0.05, 1.3)
    if detailed:
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{ring}" fill="none" stroke="{CYAN}" '
                     f'stroke-width="{ring_w}"/>')
        parts.append(f'<line x1="{cx + ring * 0.45}" y1="{cy + ring * 0.45}" x2="{cx + ring * 1.15}" '
                     f'y2="{cy + ring * 1.15}" stroke="{CYAN}" stroke-width="{ring_w}" '
                     f'stroke-linecap="round"/>')
    else:
        parts.append(f'<rect x="{cx - body * 0.2}" y="{cy - body * 0.2}" width="{body * 0.4}" '
                     f'height="{body * 0.4}" rx="{body * 0.06}" fill="{CYAN}"/>')
    return "\n".join(parts)


def mark_defs():
    return linear("markTile", [(0, "#3B86FF", 1), (1, "#1B3C93", 1)], 0, 0, 1, 1)


# ------------------------------------------------------------------ icon ---

def small_icon_svg(size):
    """16, 24 and 32 pixel icons, drawn on the pixel grid so that the chip's
    outline and pins stay crisp instead of blurring into the tile."""
    if size == 16:
        radius, body, stroke, pins, pin_w, core = 3.5, (4, 12), 1, (6, 9), 1, (6, 10)
    elif size == 24:
        radius, body, stroke, pins, pin_w, core = 5, (6, 18), 2, (9, 13), 2, (10, 14)
    else:
        radius, body, stroke, pins, pin_w, core = 7, (9, 23), 2, (12, 18), 2, (13, 19)
    lo, hi = body
    half = stroke / 2
    parts = [f'<rect x="0" y="0" width="{size}" height="{size}" rx="{radius}" fill="url(#markTile)"/>']
    reach = max(2, stroke + 1)
    for p in pins:
        for x, y, w, h in ((p, lo - reach, pin_w, reach), (p, hi, pin_w, reach),
                           (lo - reach, p, reach, pin_w), (hi, p, reach, pin_w)):
            parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#FFFFFF"/>')
    parts.append(f'<rect x="{lo + half}" y="{lo + half}" width="{hi - lo - stroke}" '
                 f'height="{hi - lo - stroke}" fill="{NAVY_0}" fill-opacity="0.35" stroke="#FFFFFF" '
                 f'stroke-width="{stroke}"/>')
    parts.append(f'<rect x="{core[0]}" y="{core[0]}" width="{core[1] - core[0]}" '
                 f'height="{core[1] - core[0]}" fill="{CYAN}"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}"><defs>{mark_defs()}</defs>{"".join(parts)}</svg>\n')


def icon_svg(size):
    if size <= 32:
        return small_icon_svg(size)
    detailed = size >= 48
    s = 256
    body = chip_mark(s / 2, s / 2, s * 0.94, detailed)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {s} {s}"><defs>{mark_defs()}</defs>{body}</svg>\n')
