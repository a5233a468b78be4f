#include "TrayPresenter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/Brand.h"
#include "menu/MenuHeader.h"
#include "render/Bitmap.h"

namespace Drovanel {

using namespace DrovanelPlatform;

namespace {

void setSource(cairo_t* cr, std::uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

// The coverage of a template image, painted in one colour at (x, y) points.
void paintTemplate(cairo_t* cr, const TemplateImage& image, double x, double y, double scale,
                   DrovanelUI::TextEngine* text, std::uint32_t tint) {
  auto mask = image.render(scale, text);
  if (!mask) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  setSource(cr, tint, 1);
  cairo_mask_surface(cr, mask->surface(), x * scale, y * scale);
  cairo_restore(cr);
}

TrayPixmap pixmapOf(cairo_surface_t* s) {
  cairo_surface_flush(s);
  TrayPixmap p;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  p.argb.resize(std::size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(&p.argb[std::size_t(y) * p.width], data + std::size_t(y) * stride,
                std::size_t(p.width) * 4);
  return p;
}

// Core Animation's ease-out curve, control points (0, 0) (0.58, 1).
double easeOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  double lo = 0, hi = 1;
  for (int i = 0; i < 30; ++i) {
    double u = (lo + hi) / 2;
    double x = 3 * (1 - u) * u * u * 0.58 + u * u * u;
    (x < t ? lo : hi) = u;
  }
  double u = (lo + hi) / 2;
  return 3 * (1 - u) * u * u + u * u * u;
}

}  // namespace

TrayPresenter::TrayPresenter(StatusTray& tray, MainLoop& loop, DrovanelUI::TextEngine* text,
                             Options options)
    : tray_(tray), loop_(loop), text_(text), options_(options) {
  tray_.setHandlers({[this] {
                       if (onAboutToShow) onAboutToShow();
                     },
                     [this](int id) {
                       if (id < 1 || std::size_t(id) > menuSize_ || !onActivate) return;
                       onActivate(std::size_t(id - 1));
                     }});
}

TrayPresenter::~TrayPresenter() {
  if (frames_) frames_->invalidate();
  tray_.setHandlers({});
}

TrayPixmap TrayPresenter::icon(const StatusModel& model, double now) const {
  const double w = StatusModel::plainLength;
  const double h = model.button ? model.button->height : 22;
  const double scale = options_.scale;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(w * scale)),
                                                  int(std::ceil(h * scale)));
  cairo_t* cr = cairo_create(s);
  const double imageX = (w - StatusModel::imageWidth) / 2;
  const double imageY = (h - StatusModel::imageHeight) / 2;
  paintTemplate(cr, BrandImage::menuBarTemplate(StatusModel::imageHeight, StatusModel::imageWidth),
                imageX, imageY, scale, text_, options_.tint);
  cairo_scale(cr, scale, scale);
  // The dot and the rings keep their place on the image whatever the
  // button's width, in y-down coordinates.
  auto place = [&](const DrovanelPlatform::Rect& r) {
    const double bw = model.button ? model.button->width : w;
    const bool flipped = !model.button || model.button->flipped;
    DrovanelPlatform::Rect out = r;
    out.x = r.x - (bw - StatusModel::imageWidth) / 2 + imageX;
    out.y = flipped ? r.y : h - r.y - r.height;
    return out;
  };
  auto circle = [&](const DrovanelPlatform::Rect& r, double grow, std::uint32_t rgb, double alpha) {
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r.width / 2 * grow, 0, 2 * M_PI);
    setSource(cr, rgb, alpha);
    cairo_fill(cr);
  };
  if (!model.dotHidden)
    circle(place(model.dotFrame), 1, model.dotColor == DotColor::brand ? brand : grey, 1);
  for (auto& ring : model.rings) {
    const double t = (now - ring.start) / StatusModel::ringDuration;
    if (t < 0 || t >= 1) continue;
    const double e = easeOut(t);
    circle(place(ring.frame), 1 + (StatusModel::ringScale - 1) * e, brand,
           StatusModel::ringOpacity * (1 - e));
  }
  cairo_destroy(cr);
  TrayPixmap p = pixmapOf(s);
  cairo_surface_destroy(s);
  return p;
}

TrayState TrayPresenter::state(const StatusModel& model, double now) const {
  TrayState s;
  s.title = itemTitle;
  s.label = model.title;
  s.tooltip = model.tooltip;
  s.icon = icon(model, now);
  return s;
}

void TrayPresenter::show(const StatusModel& model) {
  model_ = model;
  // While rings animate, the next frame shows the change.
  if (frames_) return;
  const double now = loop_.clock().uptime();
  tray_.setState(state(model, now));
  bool live = std::any_of(model.rings.begin(), model.rings.end(), [&](const StatusRing& r) {
    return now - r.start < StatusModel::ringDuration;
  });
  if (live && !frames_)
    frames_ = loop_.repeating(Duration(options_.frameInterval), [this] { frame(); });
}

void TrayPresenter::frame() {
  if (!model_) return;
  const double now = loop_.clock().uptime();
  std::erase_if(model_->rings,
                [&](const StatusRing& r) { return now - r.start >= StatusModel::ringDuration; });
  tray_.setState(state(*model_, now));
  if (model_->rings.empty() && frames_) {
    frames_->invalidate();
    frames_.reset();
  }
}

std::string TrayPresenter::headerLabel(const MenuHeaderValues& v) {
  const auto t = MenuHeader{v.count, v.korean, v.on}.texts();
  return t.count + " " + t.caption + " · " + t.chip;
}

std::vector<std::string> TrayPresenter::shortcut(const MenuItemModel& item) {
  if (item.keyEquivalent.empty()) return {};
  std::vector<std::string> keys;
  // The desktop's Control stands for the Mac's Command.
  if (item.modifiers.control || item.modifiers.command) keys.push_back("Control");
  if (item.modifiers.option) keys.push_back("Alt");
  keys.push_back(item.keyEquivalent == " " ? "space" : item.keyEquivalent);
  return keys;
}

const std::vector<std::uint8_t>& TrayPresenter::iconPNG(Lucide icon) {
  auto it = pngs_.find(icon.rawValue());
  if (it != pngs_.end()) return it->second;
  std::vector<std::uint8_t> png;
  const double side = MenuItemModel::iconSize;
  if (text_) {
    auto argb = DrovanelUI::Bitmap::create(DrovanelUI::BitmapFormat::argb,
                                           int(std::ceil(side * options_.scale)),
                                           int(std::ceil(side * options_.scale)));
    if (argb) {
      cairo_t* cr = cairo_create(argb->surface());
      paintTemplate(cr, icon.image(side), 0, 0, options_.scale, text_, options_.iconTint);
      cairo_destroy(cr);
      png = argb->encodePNG();
    }
  }
  return pngs_.emplace(icon.rawValue(), std::move(png)).first->second;
}

void TrayPresenter::showMenu(const MenuModel& menu) {
  std::vector<TrayMenuItem> items;
  int id = 0;
  for (auto& m : menu.items) {
    TrayMenuItem t;
    t.id = ++id;
    switch (m.kind) {
      case MenuItemModel::Kind::separator: t.kind = TrayMenuItem::Kind::separator; break;
      case MenuItemModel::Kind::header:
        t.kind = TrayMenuItem::Kind::header;
        t.label = headerLabel(m.header.value_or(MenuHeaderValues{}));
        t.enabled = false;
        break;
      case MenuItemModel::Kind::action:
        t.label = m.title;
        t.enabled = m.enabled;
        t.toggleOn = m.state;
        t.shortcut = shortcut(m);
        if (m.icon) t.iconPNG = iconPNG(*m.icon);
        break;
    }
    items.push_back(std::move(t));
  }
  menuSize_ = items.size();
  tray_.setMenu(std::move(items));
}

}  // namespace Drovanel
