// The rules that give each control of a skinned window its kind of skin control.
#include "skin/control_discovery.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "skin/skin_data.h"
#include "skin/skin_manager.h"

namespace kelpo::skin {
namespace {

// Pairs an upper-cased plain class name with the control class it stands for; classifyControl
// compares each entry in order against a widget's upper-cased class name.
struct NamedClass {
  const char* name;  // upper-cased
  ControlClass cls;
};

// Our own widgets that carry a system class name are recognised by that name first.
constexpr NamedClass kNamedClasses[] = {{"TBUTTON", ControlClass::PushButton},
                                        {"TBITBTN", ControlClass::GlyphButton},
                                        {"TSPEEDBUTTON", ControlClass::SpeedButton},
                                        {"TFRSPEEDBUTTON", ControlClass::SpeedButton},
                                        {"TFRTBBUTTON", ControlClass::SpeedButton},
                                        {"TCHECKBOX", ControlClass::CheckBox},
                                        {"TRADIOBUTTON", ControlClass::RadioButton},
                                        {"TGROUPBOX", ControlClass::GroupBox},
                                        {"TRADIOGROUP", ControlClass::RadioGroup},
                                        {"TPANEL", ControlClass::Panel},
                                        {"TCOMBOBOX", ControlClass::ComboBox},
                                        {"TEDIT", ControlClass::Edit},
                                        {"TMEMO", ControlClass::Memo},
                                        {"TRICHEDIT", ControlClass::RichEdit},
                                        {"TLISTBOX", ControlClass::ListBox},
                                        {"TTREEVIEW", ControlClass::TreeView},
                                        {"TLISTVIEW", ControlClass::ListView},
                                        {"TSCROLLBAR", ControlClass::ScrollBar},
                                        {"TSCROLLBOX", ControlClass::ScrollBox},
                                        {"TSTATUSBAR", ControlClass::StatusBar},
                                        {"TPAGECONTROL", ControlClass::TabControl},
                                        {"TTABCONTROL", ControlClass::TabControl},
                                        {"TTABSET", ControlClass::TabSet},
                                        {"TTABBEDNOTEBOOK", ControlClass::TabbedNotebook},
                                        {"TPROGRESSBAR", ControlClass::Progress},
                                        {"TTRACKBAR", ControlClass::TrackBar},
                                        {"TUPDOWN", ControlClass::UpDown},
                                        {"TTOOLBAR", ControlClass::ToolBar},
                                        {"TDATETIMEPICKER", ControlClass::DateTimePicker}};

// A widget without a "Tag" property gives 0, because an invalid QVariant converts to 0; the
// callers mostly look only at the last two digits, so a tag of 1295 acts as 95.
int tagOf(const QWidget* w) { return w->property("Tag").toInt(); }

QString upperClass(const QWidget* w) { return plainClassName(w).toUpper(); }

// Only scroll areas count, and a policy of "as needed" counts as having bars: the result is false
// only when both bars are set always off.
bool hasScrollBars(const QWidget* w) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
  return area && (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                  area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

// Walks a container's widget tree and collects each control with the kind of skin it gets, in the
// order found; done_ makes sure a widget is collected at most once, including widgets that were
// skinned before the walk began.
class Discovery {
 public:
  Discovery(TSkinData& data, QWidget* form, QObject* frame, std::set<const QWidget*> done)
      : data_(data), form_(form), frame_(frame), done_(std::move(done)) {}

  // Looks only at direct widget children; deeper levels are reached when visit or builtIn calls
  // walk again for containers, group boxes, panels, embedded forms and panels the application
  // skinned itself.
  void walk(QWidget* container) {
    for (QObject* child : container->children()) {
      if (!child->isWidgetType()) continue;
      auto* control = static_cast<QWidget*>(child);
      if (control->isWindow()) continue;  // other top-level windows are skinned on their own
      visit(control);
    }
  }

  // Filled by add in discovery order; a group's children come before the group's box.
  std::vector<DiscoveredControl> result;

 private:
  // True when the skin data switches skinning on for controls of this type.
  bool on(TSkinControlType t) const { return data_.SkinControls().has(t); }

  // The first kind given to a widget wins; a later add for the same widget is dropped.
  void add(QWidget* control, SkinKind kind) {
    if (!done_.insert(control).second) return;
    result.push_back({control, kind});
  }

  // Radio buttons and check boxes inside a group, then the group's box.
  void group(QWidget* box, SkinKind childKind, bool children) {
    // Every direct, non-window widget child gets childKind whatever its own class, and those
    // children are not walked further.
    if (children)
      for (QObject* child : box->children())
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
          add(static_cast<QWidget*>(child), childKind);
    add(box, SkinKind::Box);
  }

  // Skin3rd: a line "class=kind" decides the control, even when the kind is unknown.
  bool skin3rd(QWidget* c, const QString& className) {
    // Matching ignores case: class "TMyGrid" matches a line "tmygrid=scrollbar", and the kind read
    // is "scrollbar".
    const QString prefix = className.toLower() + QLatin1Char('=');
    for (const QString& line : data_.Skin3rd()) {
      if (!line.toLower().startsWith(prefix)) continue;
      // At most 50 characters after the "=" are read as the kind.
      const QString kind = line.mid(prefix.size(), 50).toLower();
      const bool tabs = data_.skin() && data_.skin()->tabs;
      if (kind == "combobox" && on(xcCombo))
        add(c, SkinKind::Combo);
      else if (kind == "edit" && on(xcEdit))
        add(c, SkinKind::Edit);
      else if (kind == "radiobutton" && on(xcRadioButton))
        add(c, SkinKind::RadioButton);
      else if (kind == "panel" && on(xcPanel))
        add(c, SkinKind::Box);
      else if (kind == "trackbar" && on(xcButton))
        add(c, SkinKind::TrackBar);
      else if (kind == "button" && on(xcButton))
        add(c, SkinKind::PushButton);
      else if (kind == "tab" && on(xcTab) && tabs)
        add(c, SkinKind::Tab);
      else if (kind == "progress" && on(xcProgress))
        add(c, SkinKind::Progress);
      else if (kind == "scrollbar" && on(xcScrollbar))
        add(c, SkinKind::ScrollBars);
      else if (kind == "radiogroup" && on(xcPanel))
        group(c, SkinKind::RadioButton, on(xcRadioButton));
      else if (kind == "checkgroup" && on(xcPanel))
        group(c, SkinKind::CheckBox, on(xcRadioButton));
      else if (kind == "checkbox" && on(xcCheckBox))
        add(c, SkinKind::CheckBox);
      // The first line for the class decides even when its kind is unknown or its control type is
      // switched off: the control then stays unskinned and the built-in rules are never tried.
      return true;
    }
    // No line names this class, so visit goes on to the built-in rules.
    return false;
  }

  void visit(QWidget* c) {
    const int tag = tagOf(c);
    // A control whose tag ends in the disable tag is skipped together with its children, which are
    // never walked; with a disable tag of 99, a tag of 199 is skipped.
    if (tag % 100 == data_.DisableTag() || done_.count(c)) return;
    const QString className = plainClassName(c);
    const QString upper = className.toUpper();

    // The application's handler may attach its own skin control; a non-null skinned result means
    // it took the control, and the built-in rules are then skipped.
    if (data_.OnSkinControl) {
      QObject* skinned = nullptr;
      data_.OnSkinControl(frame_, &data_, form_, c, upper, skinned);
      if (skinned) {
        done_.insert(c);  // the application's own skin control
        // A panel the application skinned is still walked, so the controls inside it get their
        // skins.
        if (classifyControl(c) == ControlClass::Panel) walk(c);
        return;
      }
    }
    // These classes get no skin, and their children are not walked.
    if (upper == "TDBCOMBOBOXEH" || upper == "TQRPREVIEW" || upper == "TFRDESIGNERPAGE" ||
        upper == "TFRPBOX")
      return;
    const ControlClass cls = classifyControl(c);
    // Only a widget whose class name is exactly TTOOLBAR gets the flat tool bar, and this check
    // comes before Skin3rd so no line can override it; a Qt tool bar goes on to the rules below.
    if (cls == ControlClass::ToolBar && upper == "TTOOLBAR") {
      add(c, SkinKind::FlatToolbar);
      return;
    }
    // Skin3rd lines come before the built-in rules, so a line can override the rule for a known
    // class.
    if (skin3rd(c, className)) return;
    builtIn(c, cls, tag);
  }

  // Rules are tried in order and the first that matches returns, so order decides: a list box
  // tagged 95 becomes a combo box, because the combo rule is checked before the scroll-bars rule.
  void builtIn(QWidget* c, ControlClass cls, int tag) {
    using C = ControlClass;
    const bool tabs = data_.skin() && data_.skin()->tabs;
    if ((cls == C::TabSet || cls == C::TabbedNotebook) && on(xcTab) && tabs)
      return add(c, SkinKind::Tab);
    // A plain holder gets no skin of its own; only its children are visited.
    if (cls == C::Container) return walk(c);  // plain holders of controls
    if (cls == C::CheckBox && on(xcCheckBox)) return add(c, SkinKind::CheckBox);
    if (cls == C::TrackBar && on(xcButton)) return add(c, SkinKind::TrackBar);
    if (cls == C::UpDown && on(xcButton)) return add(c, SkinKind::UpDown);
    // The radio buttons of a radio group are collected by group and not walked, unlike a group box
    // below, which is boxed and then walked.
    if (cls == C::RadioGroup && on(xcRadioButton)) return group(c, SkinKind::RadioButton, true);
    if (cls == C::GroupBox && on(xcPanel)) {
      add(c, SkinKind::Box);
      return walk(c);
    }
    if (cls == C::RadioButton && on(xcRadioButton)) return add(c, SkinKind::RadioButton);
    if (cls == C::ToolBar && on(xcToolbar)) return add(c, SkinKind::Box);
    if (cls == C::StatusBar && on(xcStatusBar)) return add(c, SkinKind::StatusBar);
    if (cls == C::Progress && on(xcProgress)) return add(c, SkinKind::Progress);
    if (cls == C::ScrollBar && on(xcScrollbar)) return add(c, SkinKind::ScrollBarControl);
    // Any class whose tag ends in 95 becomes a combo box here, unless an earlier rule already took
    // it.
    if ((cls == C::ComboBox || tag % 100 == 95) && on(xcCombo)) return add(c, SkinKind::Combo);
    if (cls == C::UpDownPicker && on(xcEdit)) return add(c, SkinKind::Edit);
    if (cls == C::DateTimePicker && on(xcEdit)) return add(c, SkinKind::Combo);
    if (cls == C::RichEdit && on(xcScrollbar)) return add(c, SkinKind::ScrollBars);
    if (cls == C::GlyphButton && on(xcBitBtn)) return add(c, SkinKind::GlyphButton);
    if (cls == C::SpeedButton && on(xcSpeedButton)) return add(c, SkinKind::SpeedButton);
    // Panel covers every frame classifyControl did not match more closely, so such frames are
    // boxed and then walked.
    if (cls == C::Panel && on(xcPanel)) {
      add(c, SkinKind::Box);
      return walk(c);
    }
    if (cls == C::ListView && on(xcScrollbar)) return add(c, SkinKind::ListView);
    if (cls == C::Memo && on(xcScrollbar)) return add(c, SkinKind::ScrollBars);
    // Tag 96 works by its last two digits, while 55 must be the whole tag.
    if ((tag % 100 == 96 || hasScrollBars(c) || cls == C::ListBox || cls == C::TreeView ||
         cls == C::ScrollBox || tag == 55) &&
        on(xcScrollbar))
      return add(c, SkinKind::ScrollBars);
    if (cls == C::PushButton && on(xcButton)) return add(c, SkinKind::PushButton);
    // A tag ending in 97 turns a control no earlier rule took into an edit.
    if ((cls == C::Edit || tag % 100 == 97) && on(xcEdit)) return add(c, SkinKind::Edit);
    // A form is only walked, never added, and only after every other rule has failed.
    if (cls == C::EmbeddedForm) return walk(c);
  }

  TSkinData& data_;
  QWidget* form_;
  QObject* frame_;
  // Holds pointers only, to tell whether a widget was already handled.
  std::set<const QWidget*> done_;
};

}  // namespace

// The name table comes first, so a widget whose class name is listed gets that class whatever its
// Qt type; after that the casts run from more specific types to more general ones.
ControlClass classifyControl(const QWidget* c) {
  const QString upper = upperClass(c);
  for (const NamedClass& n : kNamedClasses)
    if (upper == QLatin1String(n.name)) return n.cls;
  using C = ControlClass;
  if (qobject_cast<const QCheckBox*>(c)) return C::CheckBox;
  if (qobject_cast<const QRadioButton*>(c)) return C::RadioButton;
  if (qobject_cast<const QPushButton*>(c)) return C::PushButton;
  if (qobject_cast<const QToolButton*>(c)) return C::SpeedButton;
  // A group box is a radio group only when its "radioGroup" property is true.
  if (const auto* box = qobject_cast<const QGroupBox*>(c))
    return box->property("radioGroup").toBool() ? C::RadioGroup : C::GroupBox;
  if (qobject_cast<const QComboBox*>(c)) return C::ComboBox;
  // This is checked before QAbstractSpinBox because a date-time edit is also a spin box; with a
  // calendar popup it counts as a picker.
  if (const auto* dt = qobject_cast<const QDateTimeEdit*>(c))
    return dt->calendarPopup() ? C::DateTimePicker : C::UpDownPicker;
  if (qobject_cast<const QAbstractSpinBox*>(c) || qobject_cast<const QLineEdit*>(c)) return C::Edit;
  if (qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)) return C::Memo;
  if (qobject_cast<const QHeaderView*>(c)) return C::Header;
  if (qobject_cast<const QTreeView*>(c)) return C::TreeView;
  if (qobject_cast<const QTableView*>(c)) return C::ListView;
  if (qobject_cast<const QListView*>(c)) return C::ListBox;
  if (qobject_cast<const QScrollBar*>(c)) return C::ScrollBar;
  if (qobject_cast<const QScrollArea*>(c)) return C::ScrollBox;
  if (qobject_cast<const QStatusBar*>(c)) return C::StatusBar;
  if (qobject_cast<const QTabWidget*>(c) || qobject_cast<const QTabBar*>(c)) return C::TabControl;
  if (qobject_cast<const QProgressBar*>(c)) return C::Progress;
  if (qobject_cast<const QSlider*>(c)) return C::TrackBar;
  if (qobject_cast<const QToolBar*>(c)) return C::ToolBar;
  if (qobject_cast<const QSizeGrip*>(c)) return C::SizeGrip;
  if (qobject_cast<const QMainWindow*>(c) || qobject_cast<const QDialog*>(c))
    return C::EmbeddedForm;
  // A dialog's row of buttons is a plain holder: its buttons are the window's own.
  if (qobject_cast<const QDialogButtonBox*>(c)) return C::Container;
  // Labels and menu bars are drawn by their windows, not by skin controls.
  if (qobject_cast<const QLabel*>(c) || qobject_cast<const QMenuBar*>(c)) return C::Other;
  // Any frame still unmatched here, scroll areas and text edits excepted since they matched above,
  // counts as a panel.
  if (qobject_cast<const QFrame*>(c)) return C::Panel;
  // Only an exact QWidget is a holder; an unlisted subclass of QWidget falls to Other.
  if (c->metaObject() == &QWidget::staticMetaObject) return C::Container;
  return C::Other;
}

// The name of a kind is the entry at the kind's numeric value, so the array has to follow the
// order of SkinKind's values.
const char* skinKindName(SkinKind kind) {
  static const char* const names[] = {
      "push button", "speed button", "glyph button", "check box",   "radio button",
      "box",         "combo box",    "edit",         "scroll bars", "scroll bar control",
      "list view",   "status bar",   "progress",     "track bar",   "up-down",
      "tab",         "size grip",    "flat tool bar"};
  return names[static_cast<int>(kind)];
}

// Widgets in alreadySkinned are neither collected nor visited; form and frame are only handed on
// to the application's OnSkinControl handler.
std::vector<DiscoveredControl> discoverControls(TSkinData& data, QWidget* form, QWidget* container,
                                                std::set<const QWidget*> alreadySkinned,
                                                QObject* frame) {
  Discovery d(data, form, frame, std::move(alreadySkinned));
  d.walk(container);
  return std::move(d.result);
}

// A smaller rule set that needs no skin data, tags or Skin3rd lines; a widget that gets a kind is
// not walked further, and every other widget is walked.
std::vector<DiscoveredControl> discoverBareWindow(QWidget* window,
                                                  std::set<const QWidget*> alreadySkinned) {
  std::vector<DiscoveredControl> result;
  std::function<void(QWidget*)> walk = [&](QWidget* parent) {
    for (QObject* child : parent->children()) {
      if (!child->isWidgetType()) continue;
      auto* c = static_cast<QWidget*>(child);
      if (c->isWindow()) continue;
      // Each widget is marked as seen on first sight, whether or not it gets a kind; one already
      // in the set gets no kind but is still walked below.
      if (alreadySkinned.insert(c).second) {
        using C = ControlClass;
        switch (classifyControl(c)) {
          case C::CheckBox:
            result.push_back({c, SkinKind::CheckBox});
            continue;
          case C::RadioButton:
            result.push_back({c, SkinKind::RadioButton});
            continue;
          case C::PushButton:
          // Speed buttons are skinned as plain push buttons here.
          case C::SpeedButton:
            result.push_back({c, SkinKind::PushButton});
            continue;
          // Qt has no simple (always open) combo box, so every combo box gets the skin.
          case C::ComboBox:
            result.push_back({c, SkinKind::Combo});
            continue;
          case C::SizeGrip:
            result.push_back({c, SkinKind::SizeGrip});
            continue;
          case C::TabControl:
            result.push_back({c, SkinKind::Tab});
            continue;
          case C::Edit:
            result.push_back({c, SkinKind::Edit});
            continue;
          // Every other class, holders and panels included, gets no kind and falls through to the
          // walk.
          default:
            break;
        }
      }
      walk(c);  // Qt nests controls in layout holders where the platform had flat children
    }
  };
  walk(window);
  return result;
}

}  // namespace kelpo::skin
