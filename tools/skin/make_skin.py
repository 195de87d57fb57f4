#!/usr/bin/env python3
"""Draws the Quellor skin: every background, button state, animation frame
and icon as SVG, then rasterises each with rsvg-convert into the PNGs that
the build embeds (res/images/, res/icons/).

    python3 tools/skin/make_skin.py            # regenerate every PNG
    python3 tools/skin/make_skin.py --svg DIR  # also keep the SVGs in DIR

Only the Python standard library and rsvg-convert (Debian: librsvg2-bin) are
needed; text goes through pango and fontconfig, so the Noto Sans CJK fonts
(fonts-noto-cjk) must be installed for the Chinese labels.

Control rectangles below are the pixel places where the dialogs put their
controls: x = MulDiv(x_dlu, 6, 4), y = MulDiv(y_dlu, 13, 8), rounded half
away from zero. Labels on the backgrounds line up with them.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGE_DIR = os.path.join(ROOT, "res", "images")
ICON_DIR = os.path.join(ROOT, "res", "icons")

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


# ----------------------------------------------------------- backgrounds ---

PANEL_INSET = 14
HEADER_BOTTOM = 76


def window_frame(width, height, inset, radius, header_bottom=None, shadow=6):
    """A rounded panel whose soft shadow and faint glow fade out towards the
    image edge, so the window reads on dark and light desktops alike."""
    x, y, w, h = inset, inset, width - 2 * inset, height - 2 * inset
    defs = [blur("shadow", shadow), blur("glow", shadow * 0.6),
            f'<clipPath id="panelClip"><rect x="{x}" y="{y}" width="{w}" height="{h}" '
            f'rx="{radius}"/></clipPath>',
            linear("header", [(0, NAVY_0, 1), (0.55, NAVY_1, 1), (1, NAVY_2, 1)], 0, 0, 1, 0.4),
            linear("accentLine", [(0, CYAN, 1), (1, BLUE, 1)], 0, 0, 1, 0),
            linear("body", [(0, "#F7F9FD", 1), (1, "#EBF0F8", 1)]),
            mark_defs()]
    under = [
        f'<rect x="{x}" y="{y + shadow * 0.5}" width="{w}" height="{h}" rx="{radius}" '
        f'fill="#000000" fill-opacity="0.42" filter="url(#shadow)"/>',
        f'<rect x="{x - 1}" y="{y - 1}" width="{w + 2}" height="{h + 2}" rx="{radius + 1}" '
        f'fill="none" stroke="#6FB6FF" stroke-opacity="0.45" stroke-width="2" filter="url(#glow)"/>',
    ]
    inside = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#body)"/>']
    if header_bottom is not None:
        hb = header_bottom
        inside += [
            f'<rect x="{x}" y="{y}" width="{w}" height="{hb - y}" fill="url(#header)"/>',
            # Two faint slanted bands give the title strip some depth.
            f'<polygon points="{x + w * 0.52},{y} {x + w * 0.70},{y} {x + w * 0.62},{hb} '
            f'{x + w * 0.44},{hb}" fill="#FFFFFF" fill-opacity="0.035"/>',
            f'<polygon points="{x + w * 0.74},{y} {x + w * 0.80},{y} {x + w * 0.72},{hb} '
            f'{x + w * 0.66},{hb}" fill="#FFFFFF" fill-opacity="0.05"/>',
            f'<rect x="{x}" y="{hb - 2}" width="{w}" height="2" fill="url(#accentLine)"/>',
        ]
    frame_open = "\n".join(under) + f'\n<g clip-path="url(#panelClip)">\n' + "\n".join(inside)
    frame_close = (f'\n</g>\n<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" '
                   f'rx="{radius - 0.5}" fill="none" stroke="#FFFFFF" stroke-opacity="0.22"/>')
    return "".join(defs), frame_open, frame_close


def title_bar():
    y_mid = (PANEL_INSET + HEADER_BOTTOM) / 2
    return "\n".join([
        chip_mark(PANEL_INSET + 34, y_mid, 32),
        text(PANEL_INSET + 60, y_mid + 7, "Quellor", 20, "#FFFFFF", "bold", family=LATIN),
        text(PANEL_INSET + 136, y_mid + 7, "电脑配置检测器", 18, "#DCE6FF"),
    ])


def main_background():
    width, height = 715, 509
    defs, frame_open, frame_close = window_frame(width, height, PANEL_INSET, 16, HEADER_BOTTOM)
    defs += (linear("ring", [(0, BLUE, 0.9), (1, CYAN, 0.9)], 0, 0, 1, 1)
             + linear("halo", [(0, "#DCE8FF", 1), (1, "#F2F6FD", 0)], 0, 0, 0, 1)
             + '<radialGradient id="disc"><stop offset="0" stop-color="#DDE9FF"/>'
               '<stop offset="1" stop-color="#DDE9FF" stop-opacity="0"/></radialGradient>')
    # The left half: a chip inside scanning rings with the four things the
    # run looks at around it.
    cx, cy = 215, 285
    art = [
        f'<circle cx="{cx}" cy="{cy}" r="150" fill="url(#disc)"/>',
        f'<circle cx="{cx}" cy="{cy}" r="118" fill="none" stroke="#C9D8F2" stroke-width="1.5"/>',
        f'<circle cx="{cx}" cy="{cy}" r="92" fill="none" stroke="#B4C9EE" stroke-width="1.5" '
        f'stroke-dasharray="4 7"/>',
        f'<path d="M {cx + 118} {cy} A 118 118 0 0 0 {cx} {cy - 118}" fill="none" '
        f'stroke="url(#ring)" stroke-width="4" stroke-linecap="round"/>',
        f'<path d="M {cx - 92} {cy} A 92 92 0 0 0 {cx} {cy + 92}" fill="none" '
        f'stroke="url(#ring)" stroke-width="3" stroke-linecap="round"/>',
        chip_mark(cx, cy, 104),
    ]
    badges = [("处理器", cx - 150, cy - 92), ("显卡", cx + 96, cy - 118),
              ("内存", cx - 160, cy + 84), ("操作系统", cx + 84, cy + 100)]
    for label, bx, by in badges:
        bw = 26 + 13 * len(label)
        art.append(f'<rect x="{bx}" y="{by}" width="{bw}" height="26" rx="13" fill="#FFFFFF" '
                   f'stroke="{CARD_LINE}"/>')
        art.append(f'<circle cx="{bx + 13}" cy="{by + 13}" r="4" fill="{BLUE}"/>')
        art.append(text(bx + 22, by + 18, label, 13, INK))
    sx, sy = MAIN_START
    info = [
        text(sx, 170, "一键检测电脑配置", 24, INK, "bold"),
        f'<rect x="{sx}" y="184" width="36" height="3" rx="1.5" fill="url(#accentLine)"/>',
        text(sx, 216, "自动识别处理器、显卡、内存与系统，", 13, MUTED),
        text(sx, 238, "核对无误后提交至 Quellor 官方网站。", 13, MUTED),
        text(sx + 211 / 2, sy + 54 + 28, "检测约需数秒，请稍候", 12, "#8A94AB", anchor="middle"),
        f'<rect x="{PANEL_INSET + 24}" y="452" width="{width - 2 * PANEL_INSET - 48}" height="1" '
        f'fill="{CARD_LINE}"/>',
        text(PANEL_INSET + 24, 477, "Quellor 玩家硬件配置调查", 12, "#8A94AB"),
        text(width - PANEL_INSET - 24, 477, "v1.0", 12, "#A3ACBF", anchor="end", family=LATIN),
    ]
    body = "\n".join([frame_open, title_bar(), *art, *info, frame_close])
    return svg(width, height, body, defs)


def submit_background():
    width, height = 715, 509
    defs, frame_open, frame_close = window_frame(width, height, PANEL_INSET, 16, HEADER_BOTTOM)
    defs += linear("field", [(0, "#1E2846", 1), (1, FIELD, 1)])
    card_x, card_y, card_r = 44, 150, 671
    email_x, email_y, email_w, email_h = EMAIL_FIELD
    phone_x, phone_y, phone_w, phone_h = PHONE_FIELD
    card_b = phone_y + phone_h + 19
    caption_right = SUMMARY_LINES[0][0] - 10
    parts = [frame_open, title_bar()]
    # Heading of the body.
    parts += [
        f'<circle cx="62" cy="112" r="11" fill="{GREEN}"/>',
        f'<path d="M 56.5 112.5 L 60.5 116.5 L 67.5 108" fill="none" stroke="#FFFFFF" '
        f'stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>',
        text(82, 119, "检测完成", 19, INK, "bold"),
        text(166, 118, "请核对以下配置，填写联系方式后提交", 13, MUTED),
    ]
    # One card holds the four summary lines and the two entry fields.
    parts.append(f'<rect x="{card_x}" y="{card_y}" width="{card_r - card_x}" '
                 f'height="{card_b - card_y}" rx="10" fill="{CARD}" stroke="{CARD_LINE}"/>')
    # A summary line's text hangs from its top-left corner; 14 px glyphs put
    # its baseline about 14 px lower, and the captions share that baseline.
    captions = ["处理器", "显卡", "内存", "操作系统"]
    for i, ((lx, ly, lw, lh), caption) in enumerate(zip(SUMMARY_LINES, captions)):
        parts.append(text(caption_right, ly + 14, caption, 14, MUTED, anchor="end"))
        if i + 1 < len(SUMMARY_LINES):
            next_top = SUMMARY_LINES[i + 1][1]
            sep = round((ly + 20 + next_top) / 2)
            parts.append(f'<rect x="{caption_right - 70}" y="{sep}" width="{card_r - 20 - caption_right + 70}" '
                         f'height="1" fill="{ROW_LINE}"/>')
    divider = round((SUMMARY_LINES[3][1] + 20 + email_y) / 2) - 2
    parts.append(f'<rect x="{card_x}" y="{divider}" width="{card_r - card_x}" height="1" '
                 f'fill="{CARD_LINE}"/>')
    # Section labels in the card's left column.
    parts += [
        f'<rect x="64" y="{SUMMARY_LINES[0][1] + 1}" width="3" height="16" rx="1.5" fill="{BLUE}"/>',
        text(74, SUMMARY_LINES[0][1] + 15, "硬件配置", 15, INK, "bold"),
        f'<rect x="64" y="{email_y + 3}" width="3" height="16" rx="1.5" fill="{BLUE}"/>',
        text(74, email_y + 17, "联系方式", 15, INK, "bold"),
    ]
    # Entry fields: dark boxes under the white centred text of 1019 and 1010.
    box_x = min(email_x, phone_x) - 4
    box_r = max(email_x + email_w, phone_x + phone_w) + 3
    for (fx, fy, fw, fh), caption in ((EMAIL_FIELD, "邮箱"), (PHONE_FIELD, "手机号码")):
        parts.append(f'<rect x="{box_x + 0.5}" y="{fy - 4.5}" width="{box_r - box_x - 1}" '
                     f'height="{fh + 9}" rx="6" fill="url(#field)" stroke="{FIELD_LINE}"/>')
        parts.append(f'<rect x="{box_x + 6}" y="{fy - 3}" width="{box_r - box_x - 12}" height="1" '
                     f'fill="#000000" fill-opacity="0.25"/>')
        parts.append(text(caption_right, fy + fh / 2 + 5, caption, 14, MUTED, anchor="end"))
    parts.append(text((card_x + card_r) / 2, 480, "提交后，以上配置与联系方式将发送至 Quellor 官方网站",
                      12, "#8A94AB", anchor="middle"))
    parts.append(frame_close)
    return svg(width, height, "\n".join(parts), defs)


def result_background(success):
    width, height = 353, 185
    inset = 10
    defs, frame_open, frame_close = window_frame(width, height, inset, 12, None, shadow=4)
    parts = [frame_open, f'<rect x="{inset}" y="{inset}" width="{width - 2 * inset}" height="4" '
                         f'fill="url(#accentLine)"/>']
    # Every line starts at the same left edge as the icon.
    left = 26
    icon_cx, icon_cy = left + 13, 46
    title_x = left + 34
    if success:
        parts += [
            f'<circle cx="{icon_cx}" cy="{icon_cy}" r="13" fill="{GREEN}"/>',
            f'<path d="M {icon_cx - 6} {icon_cy + 0.5} L {icon_cx - 1.5} {icon_cy + 5} '
            f'L {icon_cx + 6.5} {icon_cy - 4.5}" fill="none" stroke="#FFFFFF" stroke-width="2.6" '
            f'stroke-linecap="round" stroke-linejoin="round"/>',
            text(title_x, icon_cy + 7, "配置提交成功，感谢参与！", 18, INK, "bold"),
            # The link button (63 x 19) sits at (80, 80) inside this sentence.
            text(OK_LINK[0] - 2, OK_LINK[1] + 14, "欢迎访问", 13, MUTED, anchor="end"),
            text(OK_LINK[0] + 63 + 2, OK_LINK[1] + 14, "了解游戏最新动态；", 13, MUTED),
            text(left, 116, "点击“确定”关闭本窗口。", 13, MUTED),
        ]
    else:
        parts += [
            f'<circle cx="{icon_cx}" cy="{icon_cy}" r="13" fill="{AMBER}"/>',
            f'<rect x="{icon_cx - 1.4}" y="{icon_cy - 7.5}" width="2.8" height="10" rx="1.4" '
            f'fill="#FFFFFF"/>',
            f'<circle cx="{icon_cx}" cy="{icon_cy + 6.5}" r="1.7" fill="#FFFFFF"/>',
            text(title_x, icon_cy + 7, "提交超时", 18, INK, "bold"),
            text(left, 88, "未能在规定时间内确认提交结果。", 13, MUTED),
            text(left, 110, "点击“重新提交”再试一次，或“放弃”退出。", 13, MUTED),
        ]
    parts.append(frame_close)
    return svg(width, height, "\n".join(parts), defs)


# --------------------------------------------------------------- buttons ---

# Each state is (top colour, bottom colour, text colour, gloss, sink, glow):
# hover brightens and glows, pressed darkens and sinks by one pixel.
PRIMARY = {
    "normal": ("#3C86FF", "#1F5FE0", "#FFFFFF", 0.22, 0, 0.0),
    "hover": ("#5CA2FF", "#2C74F5", "#FFFFFF", 0.30, 0, 0.55),
    "pressed": ("#1C55C8", "#15429E", "#E3ECFF", 0.0, 1, 0.0),
}
SECONDARY = {
    "normal": ("#FFFFFF", "#EEF2F8", "#4A5672", 0.0, 0, 0.0),
    "hover": ("#F3F8FF", "#E1ECFF", BLUE_DARK, 0.0, 0, 0.35),
    "pressed": ("#D9E3F4", "#CBD8EE", "#3A4766", 0.0, 1, 0.0),
}
BUSY = {
    "normal": ("#8D9BBB", "#74839F", "#FFFFFF", 0.18, 0, 0.0),
    "hover": ("#9AA8C6", "#7F8EAB", "#FFFFFF", 0.22, 0, 0.3),
    "pressed": ("#6E7C98", "#5C6984", "#EEF1F7", 0.0, 1, 0.0),
}


def pill_button(width, height, label, state, style, font_size, radius=None, outline=None,
                icon=None, margin=2):
    top, bottom, ink, gloss, sink, glow = style[state]
    x, y = margin, margin
    w, h = width - 2 * margin, height - 2 * margin - 1
    r = h / 2 if radius is None else radius
    defs = (linear("fill", [(0, top, 1), (1, bottom, 1)])
            + linear("gloss", [(0, "#FFFFFF", gloss), (1, "#FFFFFF", 0)])
            + blur("soft", 1.2))
    parts = []
    if sink == 0:
        # A shadow one pixel below; hover adds a coloured glow around it.
        parts.append(f'<rect x="{x}" y="{y + 1.2}" width="{w}" height="{h}" rx="{r}" '
                     f'fill="#0B1A3A" fill-opacity="0.28" filter="url(#soft)"/>')
    if glow:
        parts.append(f'<rect x="{x - 0.5}" y="{y - 0.5}" width="{w + 1}" height="{h + 1}" rx="{r + 0.5}" '
                     f'fill="none" stroke="{CYAN if style is not SECONDARY else BLUE}" '
                     f'stroke-opacity="{glow}" stroke-width="1.6" filter="url(#soft)"/>')
    by = y + sink
    parts.append(f'<rect x="{x}" y="{by}" width="{w}" height="{h}" rx="{r}" fill="url(#fill)"/>')
    if gloss:
        parts.append(f'<rect x="{x + 1}" y="{by + 1}" width="{w - 2}" height="{h / 2}" rx="{r - 1}" '
                     f'fill="url(#gloss)"/>')
    if sink:
        parts.append(f'<rect x="{x + 0.5}" y="{by + 0.5}" width="{w - 1}" height="{h - 1}" rx="{r - 0.5}" '
                     f'fill="none" stroke="#000000" stroke-opacity="0.18"/>')
    if outline:
        parts.append(f'<rect x="{x + 0.5}" y="{by + 0.5}" width="{w - 1}" height="{h - 1}" rx="{r - 0.5}" '
                     f'fill="none" stroke="{outline[state]}"/>')
    cx = width / 2
    cy = by + h / 2
    content = []
    if icon:
        content.append(icon(ink))
    content.append(text(cx + (10 if icon else 0), cy + font_size * 0.36, label, font_size, ink,
                        "bold", anchor="middle"))
    parts += content
    return defs, "\n".join(parts)


def button_svg(width, height, *args, **kwargs):
    defs, body = pill_button(width, height, *args, **kwargs)
    return svg(width, height, body, defs)


def start_icon(cx, cy):
    def draw(ink):
        return (f'<circle cx="{cx}" cy="{cy}" r="9" fill="none" stroke="{ink}" stroke-width="2.2"/>'
                f'<path d="M {cx - 2.5} {cy - 4.5} L {cx + 4.5} {cy} L {cx - 2.5} {cy + 4.5} Z" '
                f'fill="{ink}"/>')
    return draw


def close_button(hover):
    size = 37
    c = size / 2
    defs = blur("soft", 1.0)
    if hover:
        disc = (f'<circle cx="{c}" cy="{c + 0.8}" r="14" fill="#000000" fill-opacity="0.3" '
                f'filter="url(#soft)"/><circle cx="{c}" cy="{c}" r="14" fill="#E5484D"/>')
        ink = "#FFFFFF"
    else:
        disc = (f'<circle cx="{c}" cy="{c}" r="14" fill="#FFFFFF" fill-opacity="0.10" '
                f'stroke="#FFFFFF" stroke-opacity="0.28"/>')
        ink = "#E4EBFA"
    d = 5
    cross = (f'<path d="M {c - d} {c - d} L {c + d} {c + d} M {c + d} {c - d} L {c - d} {c + d}" '
             f'stroke="{ink}" stroke-width="2.2" stroke-linecap="round"/>')
    return svg(size, size, disc + cross, defs)


def busy_button(state, out_width=213, out_height=41):
    """The busy button: muted, with a spinner arc; it does nothing when
    clicked, so its states change only slightly."""
    def spinner(ink):
        cx, cy = 213 / 2 - 36, 19 + (1 if state == "pressed" else 0)
        return (f'<circle cx="{cx}" cy="{cy}" r="7" fill="none" stroke="{ink}" stroke-opacity="0.35" '
                f'stroke-width="2.2"/><path d="M {cx} {cy - 7} A 7 7 0 0 1 {cx + 7} {cy}" fill="none" '
                f'stroke="{ink}" stroke-width="2.2" stroke-linecap="round"/>')
    defs, body = pill_button(213, 41, "提交中…", state, BUSY, 16, icon=spinner)
    if (out_width, out_height) != (213, 41):
        # Drawn at 213 x 41 and squeezed into the stored size, so that the
        # kit's stretch back to 213 x 41 shows it undistorted.
        body = (f'<g transform="scale({out_width / 213} {out_height / 41})">{body}</g>')
    return svg(out_width, out_height, body, defs)


def detecting_frame(frame):
    width, height = 211, 54
    x, y, w, h = 2, 2, width - 4, height - 5
    r = h / 2
    shift = frame * 8
    defs = (linear("fill", [(0, "#2165E8", 1), (1, "#1747B0", 1)])
            + linear("gloss", [(0, "#FFFFFF", 0.18), (1, "#FFFFFF", 0)])
            + blur("soft", 1.2)
            + f'<pattern id="stripes" width="24" height="{height}" patternUnits="userSpaceOnUse" '
              f'patternTransform="translate({shift} 0)">'
              f'<polygon points="0,{height} 12,{height} 24,0 12,0" fill="#FFFFFF" fill-opacity="0.10"/>'
              f'</pattern>'
            + f'<clipPath id="pill"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"/></clipPath>')
    dots = "".join(
        f'<circle cx="{143 + i * 9}" cy="{y + h / 2 + 4}" r="2.4" fill="#FFFFFF" '
        f'fill-opacity="{1.0 if i <= frame else 0.3}"/>' for i in range(3))
    body = "\n".join([
        f'<rect x="{x}" y="{y + 1.2}" width="{w}" height="{h}" rx="{r}" fill="#0B1A3A" '
        f'fill-opacity="0.28" filter="url(#soft)"/>',
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#fill)"/>',
        f'<g clip-path="url(#pill)"><rect x="{x}" y="{y}" width="{w}" height="{h}" '
        f'fill="url(#stripes)"/></g>',
        f'<rect x="{x + 1}" y="{y + 1}" width="{w - 2}" height="{h / 2}" rx="{r - 1}" fill="url(#gloss)"/>',
        # The run has no progress to report, so the spinner only turns.
        f'<g transform="rotate({frame * 120} 58 {y + h / 2})">'
        f'<circle cx="58" cy="{y + h / 2}" r="9" fill="none" stroke="#FFFFFF" stroke-opacity="0.3" '
        f'stroke-width="2.4"/>'
        f'<path d="M 58 {y + h / 2 - 9} A 9 9 0 0 1 67 {y + h / 2}" fill="none" stroke="#FFFFFF" '
        f'stroke-width="2.4" stroke-linecap="round"/></g>',
        text(76, y + h / 2 + 7, "检测中", 20, "#FFFFFF", "bold"),
        dots,
    ])
    return svg(width, height, body, defs)


def link_button(state):
    width, height = 63, 19
    ink = {"normal": BLUE_DARK, "hover": BLUE, "pressed": BLUE_DEEP}[state]
    back = {"normal": "", "hover": f'<rect x="0" y="0" width="{width}" height="{height}" rx="4" '
                                   f'fill="{BLUE}" fill-opacity="0.10"/>',
            "pressed": f'<rect x="0" y="0" width="{width}" height="{height}" rx="4" '
                       f'fill="{BLUE}" fill-opacity="0.22"/>'}[state]
    sink = 1 if state == "pressed" else 0
    body = (back + text(width / 2, 14 + sink, "官方网站", 13, ink, "bold", anchor="middle")
            + f'<rect x="5" y="{16 + sink}" width="{width - 10}" height="1" fill="{ink}" '
              f'fill-opacity="{0.9 if state != "normal" else 0.55}"/>')
    return svg(width, height, body)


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


# ------------------------------------------------------------- the list ---

def images():
    """(file name, svg text) of every image, named by id first."""
    secondary_outline = {"normal": "#C6D0E0", "hover": "#9DBAF0", "pressed": "#AFC0DD"}
    start = start_icon(211 / 2 - 48, 25)
    return [
        ("130-main-background", main_background()),
        ("133-close-normal", close_button(False)),
        ("134-close-hover", close_button(True)),
        ("135-detecting-1", detecting_frame(0)),
        ("136-detecting-2", detecting_frame(1)),
        ("137-detecting-3", detecting_frame(2)),
        ("138-start-normal", button_svg(211, 54, "开始检测", "normal", PRIMARY, 20, icon=start)),
        ("139-start-hover", button_svg(211, 54, "开始检测", "hover", PRIMARY, 20, icon=start)),
        ("162-submit-background", submit_background()),
        ("163-submit-pressed", button_svg(213, 41, "提交配置", "pressed", PRIMARY, 17)),
        ("164-submit-normal", button_svg(213, 41, "提交配置", "normal", PRIMARY, 17)),
        ("165-submit-hover", button_svg(213, 41, "提交配置", "hover", PRIMARY, 17)),
        ("166-success-background", result_background(True)),
        ("167-busy-pressed", busy_button("pressed", 227, 33)),
        ("168-busy-normal", busy_button("normal")),
        ("169-busy-hover", busy_button("hover")),
        ("171-confirm-pressed", button_svg(103, 38, "确定", "pressed", PRIMARY, 15)),
        ("172-confirm-normal", button_svg(103, 38, "确定", "normal", PRIMARY, 15)),
        ("173-confirm-hover", button_svg(103, 38, "确定", "hover", PRIMARY, 15)),
        ("177-failure-background", result_background(False)),
        ("178-give-up-pressed", button_svg(103, 38, "放弃", "pressed", SECONDARY, 15,
                                           outline=secondary_outline)),
        ("179-give-up-normal", button_svg(103, 38, "放弃", "normal", SECONDARY, 15,
                                          outline=secondary_outline)),
        ("180-give-up-hover", button_svg(103, 38, "放弃", "hover", SECONDARY, 15,
                                         outline=secondary_outline)),
        ("181-submit-again-pressed", button_svg(103, 38, "重新提交", "pressed", PRIMARY, 15)),
        ("182-submit-again-normal", button_svg(103, 38, "重新提交", "normal", PRIMARY, 15)),
        ("183-submit-again-hover", button_svg(103, 38, "重新提交", "hover", PRIMARY, 15)),
        ("186-link-pressed", link_button("pressed")),
        ("187-link-normal", link_button("normal")),
        ("188-link-hover", link_button("hover")),
    ]


ICON_SIZES = [256, 128, 96, 72, 64, 48, 32, 24, 16]


# ------------------------------------------------------------ rastering ---

def png_header(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"{path}: not a PNG")
    return struct.unpack(">IIBB", head[16:26])


def recompress(path):
    """Rewrites the PNG's image data at zlib level 9; the pixels stay as they are."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, pos, idat = [], 8, b""
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        payload = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat += payload
        else:
            chunks.append((kind, payload))
    packed = zlib.compress(zlib.decompress(idat), 9)
    out = [data[:8]]
    for kind, payload in chunks:
        if kind == b"IEND":
            out.append(chunk(b"IDAT", packed))
        out.append(chunk(kind, payload))
    with open(path, "wb") as f:
        f.write(b"".join(out))


def chunk(kind, payload):
    crc = zlib.crc32(kind + payload) & 0xFFFFFFFF
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", crc)


def rasterise(svg_text, svg_path, png_path, width, height):
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "--format=png", f"--width={width}", f"--height={height}",
                    "--output", png_path, svg_path], check=True)
    w, h, depth, colour = png_header(png_path)
    if (w, h) != (width, height):
        raise SystemExit(f"{png_path}: {w} x {h}, wanted {width} x {height}")
    if (depth, colour) != (8, 6):
        # The embedded images must be 8-bit RGBA whatever the rasteriser
        # prefers; ImageMagick's PNG32 is exactly that.
        subprocess.run(["convert", png_path, f"PNG32:{png_path}"], check=True)
    recompress(png_path)


def svg_size(svg_text):
    head = svg_text[:200]
    width = int(head.split('width="')[1].split('"')[0])
    height = int(head.split('height="')[1].split('"')[0])
    return width, height


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--svg", help="keep the SVG sources in this folder")
    args = parser.parse_args()
    os.makedirs(IMAGE_DIR, exist_ok=True)
    os.makedirs(ICON_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        svg_dir = args.svg or scratch
        os.makedirs(svg_dir, exist_ok=True)
        for name, content in images():
            width, height = svg_size(content)
            rasterise(content, os.path.join(svg_dir, name + ".svg"),
                      os.path.join(IMAGE_DIR, name + ".png"), width, height)
        for size in ICON_SIZES:
            name = f"128-icon-{size}"
            rasterise(icon_svg(size), os.path.join(svg_dir, name + ".svg"),
                      os.path.join(ICON_DIR, name + ".png"), size, size)
    print(f"wrote {len(images())} images to {IMAGE_DIR} and {len(ICON_SIZES)} icons to {ICON_DIR}")


if __name__ == "__main__":
    sys.exit(main())
