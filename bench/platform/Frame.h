#pragma once

#include <cairo.h>

// The frame every launch and push figure uses: a 715 x 509 premultiplied
// surface the size of the two big dialogs, with transparent corners and a
// few opaque shapes, drawn with cairo alone so the floor program can draw
// exactly the same. At `scale` 2 it has twice the pixels each way, drawn at
// that resolution, as a program draws for a double-scale display.
inline cairo_surface_t* CreateBenchFrame(int scale = 1) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 715 * scale, 509 * scale);
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0.1, 0.3, 0.6, 0.95);
  cairo_new_path(cr);
  cairo_arc(cr, 40, 40, 40, 3.14159265, 1.5 * 3.14159265);
  cairo_arc(cr, 675, 40, 40, 1.5 * 3.14159265, 2 * 3.14159265);
  cairo_arc(cr, 675, 469, 40, 0, 0.5 * 3.14159265);
  cairo_arc(cr, 40, 469, 40, 0.5 * 3.14159265, 3.14159265);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.9, 0.5, 0.1);
  cairo_rectangle(cr, 447, 305, 211, 54);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  cairo_rectangle(cr, 640, 26, 37, 37);
  cairo_fill(cr);
  cairo_destroy(cr);
  return surface;
}
