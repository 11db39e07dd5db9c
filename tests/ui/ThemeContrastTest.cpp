// The side windows drawn under the desktop's palette, light or dark: every caption keeps its specified
// colour and reads at 4:1 or better against what it is actually drawn on, measured in the rendered
// window; the spin box's arrows, marks without text, read at 3:1 against their face. The main window
// (black by design) and the menus follow the theme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"
#include "ui/main/TQRNForm.h"

namespace quarnel::test {
namespace {

// WCAG 2's relative luminance and contrast ratio.
double Luminance(QColor c) {
  auto channel = [](int value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A desktop palette in the style most themes build on.
struct Theme {
  const char* name;
  QColor window, base, button, text;
};

void PrintTo(const Theme& theme, std::ostream* out) { *out << theme.name; }

QPalette PaletteOf(const Theme& theme) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette palette = fusion->standardPalette();
  if (!theme.window.isValid()) return palette;  // Fusion's own light palette
  palette.setColor(QPalette::Window, theme.window);
  palette.setColor(QPalette::WindowText, theme.text);
  palette.setColor(QPalette::Base, theme.base);
  palette.setColor(QPalette::AlternateBase, theme.window);
  palette.setColor(QPalette::Text, theme.text);
  palette.setColor(QPalette::Button, theme.button);
  palette.setColor(QPalette::ButtonText, theme.text);
  palette.setColor(QPalette::Light, theme.button.lighter(150));
  palette.setColor(QPalette::Midlight, theme.button.lighter(125));
  palette.setColor(QPalette::Mid, theme.button.darker(150));
  palette.setColor(QPalette::Dark, theme.button.darker(200));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme.text.darker(200));
  return palette;
}

const Theme Themes[] = {
    {"light (Fusion)", {}, {}, {}, {}},
    // A dark palette as applications commonly give Fusion.
    {"dark (Fusion)", QColor(53, 53, 53), QColor(35, 35, 35), QColor(53, 53, 53), QColor(255, 255, 255)},
    // Darker still, as qt6ct's "darker" scheme.
    {"darker (qt6ct)", QColor(38, 38, 38), QColor(26, 26, 26), QColor(44, 44, 44), QColor(210, 210, 210)},
    // A light high-contrast scheme: white faces, black text.
    {"contrast (light)", QColor(255, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255), QColor(0, 0, 0)},
};

// What a caption is drawn on: the colour most of the control's rectangle shows in the rendered window,
// the caption's own colour aside.
QColor Ground(const QImage& shot, QRect area, QColor caption, int* captionPixels) {
  std::map<QRgb, int> counts;
  *captionPixels = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = shot.pixel(x, y) | 0xFF000000u;
      if (pixel == (caption.rgb() | 0xFF000000u)) {
        ++*captionPixels;
      } else {
        ++counts[pixel];
      }
    }
  }
  QRgb most = 0;
  int best = -1;
  for (const auto& [pixel, count] : counts) {
    if (count > best) {
      best = count;
      most = pixel;
    }
  }
  return QColor(most);
}

struct Caption {
  std::string name;
  QWidget* widget;
  QColor colour;  // as specified
};

QColor CaptionColour(QWidget* widget) {
  if (qobject_cast<QPushButton*>(widget) != nullptr)
    return widget->palette().color(QPalette::Active, QPalette::ButtonText);
  if (qobject_cast<QLabel*>(widget) != nullptr) return widget->palette().color(QPalette::Active, QPalette::WindowText);
  return widget->palette().color(QPalette::Active, QPalette::Text);
}

std::map<QRgb, int> ColourCounts(const QImage& shot, QRect area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
  }
  return counts;
}

// A mark without text (an arrow) in area of shot: face, the colour most of area shows, and mark, of
// the colours that cover a few pixels (a mark's antialiased rim aside) the one that stands out most
// from face.
struct Mark {
  QColor face, mark;
};

Mark MarkIn(const QImage& shot, QRect area) {
  const std::map<QRgb, int> counts = ColourCounts(shot, area);
  Mark result;
  int most = -1;
  for (const auto& [pixel, count] : counts) {
    if (count > most) {
      most = count;
      result.face = QColor(pixel);
    }
  }
  result.mark = result.face;
  for (const auto& [pixel, count] : counts) {
    if (count >= 3 && Contrast(QColor(pixel), result.face) > Contrast(result.mark, result.face))
      result.mark = QColor(pixel);
  }
  return result;
}

class ThemeContrast : public ::testing::TestWithParam<Theme> {
 protected:
  void SetUp() override {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(PaletteOf(GetParam()));
  }
  void TearDown() override { QApplication::setPalette(PaletteOf(Themes[0])); }

  // Renders window and measures each caption in it, every control enabled; all must read at 4:1.
  void Measure(QWidget& window, const std::vector<Caption>& captions) {
    for (const Caption& c : captions) c.widget->setEnabled(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    for (const Caption& c : captions) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(CaptionColour(c.widget), c.colour) << "the specified colour";
      // A field's text sits inside its frame; a button's inside its bevel.
      const QRect area = c.widget->geometry().adjusted(3, 3, -3, -3);
      int captionPixels = 0;
      const QColor ground = Ground(shot, area, c.colour, &captionPixels);
      EXPECT_GT(captionPixels, 0) << "the caption is not drawn in its colour";
      const double ratio = Contrast(c.colour, ground);
      EXPECT_GE(ratio, 4.0) << "on " << ground.name().toStdString();
      std::printf("%-15s %-16s %-17s %s on %s: %5.2f:1\n", GetParam().name,
                  window.windowTitle().left(16).toStdString().c_str(), c.name.c_str(),
                  c.colour.name().toStdString().c_str(), ground.name().toStdString().c_str(), ratio);
    }
    window.hide();
  }
};

TEST_P(ThemeContrast, EveryCaptionOfTheConverterReadsAtFourToOne) {
  TBinToHexForm f;
  f.SourceField()->setText(QStringLiteral("/home/user/photo.jpg"));
  f.DestinationField()->setText(QStringLiteral("/home/user/photo.jpg.hex.txt"));
  f.ProgressField()->setText(QStringLiteral("Process completed - 1234 bytes"));
  const QColor White(255, 255, 255), LightBlue(34, 170, 238), Black(0, 0, 0), Red(255, 0, 0), Green(0, 128, 0);
  Measure(f, {{"Label1", f.IntroductionLabel(), LightBlue},
              {"Label2", f.SourceCaption(), White},
              {"SrcFileEdit", f.SourceField(), White},
              {"BrowseSrcBtn", f.BrowseSourceButton(), Black},
              {"Label3", f.DestinationCaption(), White},
              {"DestFileEdit", f.DestinationField(), White},
              {"BrowseDestBtn", f.BrowseDestinationButton(), Black},
              {"Label4", f.PairsCaption(), White},
              {"HexPairsCSpinEdit", f.PairsPerLineBox(), White},
              {"Label5", f.PairsNote(), White},
              {"Label6", f.NameNote(), Red},
              {"ConvertToHexBtn", f.ToHexButton(), Green},
              {"Label8", f.SizeNote(), LightBlue},
              {"ConvertToBinBtn", f.ToBinaryButton(), Green},
              {"Label7", f.ProgressCaption(), White},
              {"ProgressEdit", f.ProgressField(), LightBlue},
              {"StopBtn", f.StopButton(), Red}});
}

TEST_P(ThemeContrast, TheSpinBoxArrowsStandOutFromTheirFaceAtThreeToOne) {
  TBinToHexForm f;
  QSpinBox& spin = *f.PairsPerLineBox();
  spin.setEnabled(true);  // at 25 both arrows can step
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const QImage shot = f.grab().toImage();
  QStyleOptionSpinBox option;
  option.initFrom(&spin);
  option.rect = spin.rect();
  option.subControls = QStyle::SC_All;
  option.buttonSymbols = spin.buttonSymbols();
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  option.frame = spin.hasFrame();
  for (const auto& [name, control] : {std::pair{"up", QStyle::SC_SpinBoxUp}, {"down", QStyle::SC_SpinBoxDown}}) {
    SCOPED_TRACE(name);
    const QRect button =
        spin.style()->subControlRect(QStyle::CC_SpinBox, &option, control, &spin).translated(spin.pos());
    ASSERT_GT(button.width(), 8);
    // The arrow sits in the middle of its button, clear of the bevel and the outline at its sides.
    const QRect middle = button.adjusted(button.width() / 4, 0, -button.width() / 4, 0);
    const auto [face, arrow] = MarkIn(shot, middle);
    const double ratio = Contrast(arrow, face);
    EXPECT_GE(ratio, 3.0) << name << " arrow " << arrow.name().toStdString() << " on " << face.name().toStdString();
    std::printf("%-16s spin box %-4s arrow %s on %s: %5.2f:1\n", GetParam().name, name,
                arrow.name().toStdString().c_str(), face.name().toStdString().c_str(), ratio);
  }
}

TEST_P(ThemeContrast, EveryCaptionOfTheExtractionWindowReadsAtFourToOne) {
  TExtractSrcForm f(Payload{});
  Measure(f, {{"Label3", f.DestinationCaption(), QColor(255, 255, 255)},
              {"DestFileEdit", f.DestinationField(), QColor(255, 255, 255)},
              {"BrowseDestBtn", f.BrowseDestinationButton(), QColor(0, 0, 0)},
              {"ExtractBtn", f.ExtractButton(), QColor(0, 128, 0)}});
}

TEST_P(ThemeContrast, TheMainWindowsMenusFollowTheTheme) {
  TempFolder folder("theme");
  ASSERT_TRUE(folder.Made());
  ScriptedDialogs dialogs;
  DialogsOverride useDialogs(dialogs);
  TQRNForm form((folder.Path() / "settings.cfg").string());
  EXPECT_EQ(form.menuBar()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
  EXPECT_EQ(form.menuBar()->palette().color(QPalette::ButtonText), QApplication::palette().color(QPalette::ButtonText));
}

INSTANTIATE_TEST_SUITE_P(Palettes, ThemeContrast, ::testing::ValuesIn(Themes),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0' && *c != ' '; ++c) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace quarnel::test
