// A GTK 3 window for the accessibility tests: an e-mail entry with a
// placeholder and text, then a password entry. Quits on SIGTERM.
//
// As a clipboard client instead:
//   own TYPE FILE...  owns CLIPBOARD with each type's bytes from FILE, the
//                     type "text" standing for GTK's text targets; quits on
//                     SIGTERM.
//   read DIR TYPE...  writes each type's data to DIR/<its index> ("text" as
//                     text, "TARGETS" one name a line; no file when it can't
//                     be read) and quits.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

struct Owned {
  std::string text;
  std::vector<std::string> data;  // by target info, after the text
};

constexpr guint kTextInfo = 1000;

void quitOnTerm() {
  g_unix_signal_add(
      SIGTERM,
      +[](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

int ownClipboard(int argc, char** argv) {
  static Owned owned;
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  for (int i = 2; i + 1 < argc; i += 2) {
    gchar* bytes = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(argv[i + 1], &bytes, &length, nullptr)) return 1;
    std::string value(bytes, length);
    g_free(bytes);
    if (std::string(argv[i]) == "text") {
      owned.text = value;
      gtk_target_list_add_text_targets(list, kTextInfo);
    } else {
      gtk_target_list_add(list, gdk_atom_intern(argv[i], FALSE), 0, owned.data.size());
      owned.data.push_back(value);
    }
  }
  int n = 0;
  GtkTargetEntry* table = gtk_target_table_new_from_list(list, &n);
  auto get = +[](GtkClipboard*, GtkSelectionData* sd, guint info, gpointer) {
    if (info == kTextInfo) {
      gtk_selection_data_set_text(sd, owned.text.data(), static_cast<gint>(owned.text.size()));
    } else if (info < owned.data.size()) {
      auto& v = owned.data[info];
      gtk_selection_data_set(sd, gtk_selection_data_get_target(sd), 8,
                             reinterpret_cast<const guchar*>(v.data()),
                             static_cast<gint>(v.size()));
    }
  };
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(clipboard, table, n, get, nullptr, nullptr)) return 1;
  gtk_target_table_free(table, n);
  gtk_target_list_unref(list);
  quitOnTerm();
  gtk_main();
  return 0;
}

int readClipboard(int argc, char** argv) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  for (int i = 3; i < argc; ++i) {
    std::string type = argv[i], out;
    bool ok = false;
    if (type == "TARGETS") {
      GdkAtom* atoms = nullptr;
      gint n = 0;
      if ((ok = gtk_clipboard_wait_for_targets(clipboard, &atoms, &n))) {
        for (gint k = 0; k < n; ++k) {
          gchar* name = gdk_atom_name(atoms[k]);
          out += std::string(name) + "\n";
          g_free(name);
        }
        g_free(atoms);
      }
    } else if (type == "text") {
      if (gchar* text = gtk_clipboard_wait_for_text(clipboard)) {
        out = text;
        ok = true;
        g_free(text);
      }
    } else if (GtkSelectionData* sd =
                   gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(argv[i], FALSE))) {
      if ((ok = gtk_selection_data_get_length(sd) >= 0))
        out.assign(reinterpret_cast<const char*>(gtk_selection_data_get_data(sd)),
                   gtk_selection_data_get_length(sd));
      gtk_selection_data_free(sd);
    }
    std::string path = std::string(argv[2]) + "/" + std::to_string(i - 3);
    if (ok && !g_file_set_contents(path.c_str(), out.data(), out.size(), nullptr)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1 && std::string(argv[1]) == "own") return ownClipboard(argc, argv);
  if (argc > 2 && std::string(argv[1]) == "read") return readClipboard(argc, argv);
  g_object_set(gtk_settings_get_default(), "gtk-entry-select-on-focus", FALSE, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drovanel-a11y-test");
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry), "Email address");
  gtk_entry_set_text(GTK_ENTRY(entry), "hello world");
  GtkWidget* password = gtk_entry_new();
  gtk_entry_set_visibility(GTK_ENTRY(password), FALSE);
  gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), password, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  quitOnTerm();
  gtk_main();
  return 0;
}
