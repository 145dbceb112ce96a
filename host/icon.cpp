// The program's window icon, drawn from the SVG packed into the program at the sizes the
// desktop asks for (32 and 128, and 256 for double-density screens).
#include "host.hpp"

extern "C" const char vrd_icon_svg[];
extern "C" const unsigned long vrd_icon_svg_size;

namespace vrd::host {

void setWindowIcon() {
  GList* icons = nullptr;
  for (int size : {32, 128, 256}) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", nullptr);
    if (!loader) return;  // no SVG loader: the desktop's default icon stays
    gdk_pixbuf_loader_set_size(loader, size, size);
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(vrd_icon_svg), vrd_icon_svg_size, nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) icons = g_list_append(icons, g_object_ref(pixbuf));
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  if (icons) gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace vrd::host
