// The fair reference for nestiq's start: what a plain Qt program needs to show
// the same dialog, written straight against Qt with no framework of ours. The
// same widgets as the main dialog (a group box, five labels, a line edit, four
// four-part address inputs, a button with a busy animation over it, a second
// button) in the same look (Qt's "Windows" style), with the animation's
// frames ready and the animation hidden, as nestiq has it before "Lancer".
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Four fields of up to three digits, with dots between them, in one box.
class AddressInput : public QFrame {
 public:
  AddressInput() {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
      if (i > 0) row->addWidget(new QLabel(QStringLiteral(".")));
      auto* field = new QLineEdit;
      field->setFrame(false);
      field->setAlignment(Qt::AlignCenter);
      field->setMaxLength(3);
      field->setValidator(new QIntValidator(0, 255, field));
      row->addWidget(field);
    }
  }
};

// Eight dots turning, drawn once at start as nestiq's clip is decoded once.
class BusyAnimation : public QWidget {
 public:
  explicit BusyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    constexpr int kSize = 32, kFrames = 8;
    for (int step = 0; step < kFrames; ++step) {
      QImage frame(kSize, kSize, QImage::Format_RGB32);
      frame.fill(QColor(192, 192, 192));
      QPainter painter(&frame);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      for (int dot = 0; dot < kFrames; ++dot) {
        const double angle = dot * 2 * M_PI / kFrames;
        const int strength = 255 - 30 * ((step - dot + kFrames) % kFrames);
        painter.setBrush(QColor(0, 40, 120, strength));
        painter.drawEllipse(QPointF(16 + 10 * std::sin(angle), 16 - 10 * std::cos(angle)), 3, 3);
      }
      frames_.append(frame);
    }
    setFixedSize(kSize, kSize);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
      current_ = (current_ + 1) % frames_.size();
      update();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, frames_[current_]); }

 private:
  QList<QImage> frames_;
  QTimer* timer_;
  int current_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Dialogue de référence, mêmes contrôles"));

  auto* group = new QGroupBox(QStringLiteral("Configuration"));
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Licence : ")), 0, 0);
  auto* licence = new QLineEdit;
  licence->setMaxLength(49);
  grid->addWidget(licence, 0, 1);
  const char* labels[] = {"Adresse IP : ", "Masque de sous-réseau :", "Passerelle par défaut :", "Serveur DNS :"};
  int row = 1;
  for (const char* label : labels) {
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(new AddressInput, row, 1);
    ++row;
  }
  auto* launch = new QPushButton(QStringLiteral("Lancer"));
  launch->setDefault(true);
  launch->setMinimumHeight(44);
  (new BusyAnimation(launch))->hide();
  grid->addWidget(launch, row, 0);
  grid->addWidget(new QPushButton(QStringLiteral("V 3.2")), row, 1);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  dialog.resize(256, 200);
  return dialog.exec();
}
