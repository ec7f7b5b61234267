/*
 * Builds the main window's widgets at fixed positions and keeps them in step with the window
 * model. Observe registers a model observer that ORs each change's bit into the shared pending
 * mask and posts a queued render only when the mask was empty; Render then redraws just the parts
 * whose bits are set. Clicks and tab switches call the app actions, which change the model and so
 * come back as renders. The list search runs on runner_ and the list-file import on its own
 * thread. While either is awaited, WaitServingEvents keeps events flowing, so dialogs asked for
 * from a worker can appear.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <thread>

#include "app/master_import_run.h"
#include "app/single_search_run.h"
#include "app/startup.h"
#include "app/window_actions.h"
#include "gui/help_window.h"
#include "gui/pictures.h"
#include "gui/qt_text.h"
#include "gui/whitelist_editor_window.h"

namespace vmk::gui {

namespace {

using app::ModelChange;
using text::Ui;

// Each ModelChange value must stay below 32 for its bit to fit the unsigned mask; e.g. an
// enumerator with value 3 gives 1u << 3 = 8.
constexpr unsigned Bit(ModelChange change) {
  return 1u << static_cast<unsigned>(change);
}

// The work pages in the order of their tabs.
constexpr app::WorkPage kWorkPages[] = {app::WorkPage::SingleSearch, app::WorkPage::ListSearch,
                                        app::WorkPage::ReviewedHits, app::WorkPage::SetupNews};

// A page's tab is its place in kWorkPages, e.g. ReviewedHits gives 2; a page not in the array
// gives the array's size, 4.
int WorkTabOf(app::WorkPage page) {
  return static_cast<int>(std::find(std::begin(kWorkPages), std::end(kWorkPages), page) -
                          std::begin(kWorkPages));
}

// Fields are added left to right, so the call order in BuildStatusBar fixes their order on the
// bar.
QLabel* StatusField(QStatusBar* bar, int width) {
  auto* field = new QLabel(bar);
  field->setFixedWidth(width);
  bar->addWidget(field);
  return field;
}

// The icon is 4 pixels smaller than the button in each direction, e.g. a 26×26 button gets a 22×22
// picture, which leaves room inside the flat button's edge.
QPushButton* ImageButton(QWidget* parent, Picture picture, const QRect& geometry, const QString& name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setIcon(QIcon(DrawPicture(picture, geometry.size() - QSize(4, 4))));
  button->setIconSize(geometry.size() - QSize(4, 4));
  button->setFlat(true);
  return button;
}

// Every icon other than Current or NotCurrent gives the starting shield; RenderStatusBar handles
// None before it calls this.
Picture ShieldOf(app::DatabaseIcon icon) {
  switch (icon) {
    case app::DatabaseIcon::Current:
      return Picture::ShieldCurrent;
    case app::DatabaseIcon::NotCurrent:
      return Picture::ShieldNotCurrent;
    default:
      return Picture::ShieldStarting;
  }
}

}  // namespace

// Build order matters: every widget that Render touches must exist before Observe, because the
// first posted render may reach any of them. RenderAll at the end shows the model's current state
// without waiting for a change.
MainWindow::MainWindow(app::AppContext& context, MainWindowSetup setup)
    : context_(context), options_(std::move(setup)) {
  setWindowTitle("Veldmark");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(1018, 541);
  move(216, 146);
  setCentralWidget(new QWidget(this));
  BuildStatusBar();
  BuildSidePanels();
  BuildWorkPanel();
  helpFile_ = ImageButton(centralWidget(), Picture::HelpFileButton, QRect(964, 10, 26, 26), "helpFileButton");
  helpWindow_ =
      ImageButton(centralWidget(), Picture::HelpWindowButton, QRect(930, 10, 26, 26), "helpWindowButton");
  connect(helpFile_, &QPushButton::clicked, this, [this] { app::OpenHelpFile(context_); });
  connect(helpWindow_, &QPushButton::clicked, this,
          [this] { ShowHelpWindow(this, context_.programDirectory); });
  import_ = new ImportWindow(this);
  Observe();
  // The timer ticks every second from construction; RefreshCountdown decides whether anything is
  // written.
  countdown_.setInterval(1000);
  connect(&countdown_, &QTimer::timeout, this, &MainWindow::RefreshCountdown);
  countdown_.start();
  RenderAll();
}

// Resume releases a search held at the gate so it can see the abort, and Wait blocks until the
// runner's thread has ended, before the widgets and context it works on go away.
MainWindow::~MainWindow() {
  runner_.Gate().RequestAbort();
  runner_.Gate().Resume();
  runner_.Wait();
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  databaseIcon_ = StatusField(bar, 25);
  updateIcon_ = StatusField(bar, 25);
  // An empty 25-pixel field that only keeps space between the icons and the progress bar; the one
  // after the status text does the same.
  StatusField(bar, 25);
  progress_ = new QProgressBar(bar);
  progress_->setFixedWidth(150);
  progress_->setTextVisible(false);
  bar->addWidget(progress_);
  statusText_ = StatusField(bar, 550);
  StatusField(bar, 240);
}

// side_ and listSide_ occupy the same rectangle; RenderPanels shows exactly one of them.
void MainWindow::BuildSidePanels() {
  side_ = new QTabWidget(centralWidget());
  side_->setGeometry(10, 40, 245, 470);
  // Five tabs share 245 pixels: narrow tabs, so all stay in sight without scroll arrows.
  side_->setStyleSheet("QTabBar::tab { padding: 4px 6px; }");
  side_->tabBar()->setUsesScrollButtons(false);
  static constexpr Ui kTabs[] = {Ui::TabEU, Ui::TabUN, Ui::TabUK, Ui::TabUS};
  // A tab's index is cast straight to app::SideTab in the currentChanged handler, so the order of
  // these tabs and of that enum must agree.
  for (std::size_t list = 0; list < listTabs_.size(); ++list) {
    listTabs_[list] = new ListTab(context_, static_cast<int>(list), side_);
    side_->addTab(listTabs_[list], Caption(kTabs[list]));
  }
  auto* setupTab = new QWidget(side_);
  setupList_ = new QListWidget(setupTab);
  setupList_->setGeometry(4, 4, 230, 200);
  auto* title = new QListWidgetItem(Caption(Ui::SetupListTitle));
  // The title row takes no flags and cannot be chosen. The click handler subtracts one, so the
  // first real row is setup row 0 and a click on the title gives -1, which is ignored.
  title->setFlags(Qt::NoItemFlags);
  setupList_->addItem(title);
  // These five rows are cast to app::SetupRow by their position, 0 to 4, in this order.
  const std::pair<Ui, Picture> rows[] = {{Ui::SetupRowNews, Picture::HelpWindowButton},
                                         {Ui::SetupRowPersonalise, Picture::ShieldCurrent},
                                         {Ui::SetupRowUpdate, Picture::UpdateAvailable},
                                         {Ui::SetupRowProgramSettings, Picture::HelpFileButton},
                                         {Ui::SetupRowSearchHistory, Picture::ShieldStarting}};
  for (const auto& [caption, picture] : rows) {
    setupList_->addItem(new QListWidgetItem(QIcon(DrawPicture(picture, QSize(16, 16))), Caption(caption)));
  }
  connect(setupList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = setupList_->row(item) - 1;
    if (row >= 0) app::SelectSetupRow(context_, static_cast<app::SetupRow>(row));
  });
  side_->addTab(setupTab, Caption(Ui::TabSetupNews));
  connect(side_, &QTabWidget::currentChanged, this,
          [this](int tab) { app::SelectSideTab(context_, static_cast<app::SideTab>(tab)); });

  listSide_ = new QTabWidget(centralWidget());
  listSide_->setGeometry(10, 40, 245, 470);
  listSide_->addTab(new QWidget(listSide_), Caption(Ui::ListSearch));
  auto* listSetup = new QLabel(Caption(Ui::ListSetupCaption), listSide_);
  listSetup->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  listSide_->addTab(listSetup, Caption(Ui::TabSetupNews));
  // Starts hidden; RenderPanels sets which side panel is visible.
  listSide_->hide();
  connect(listSide_, &QTabWidget::currentChanged, this,
          [this](int tab) { app::SelectListSideTab(context_, static_cast<app::ListSideTab>(tab)); });
}

void MainWindow::BuildWorkPanel() {
  work_ = new QTabWidget(centralWidget());
  work_->setGeometry(260, 40, 750, 470);
  single_ = new SingleSearchPage(context_, work_);
  listSearch_ = new ListSearchPage(context_, work_);
  reviewed_ = new ReviewedHitsPage(context_, work_);
  setup_ = new SetupPages(
      context_, options_.updateServer,
      [this] { ShowWhitelistEditor(this, context_.dataDirectory, context_.dialogs); }, work_);
  work_->addTab(single_, Caption(Ui::PageSingleSearch));
  work_->addTab(listSearch_, Caption(Ui::ListSearch));
  work_->addTab(reviewed_, Caption(Ui::PageReviewedHits));
  work_->addTab(setup_, Caption(Ui::TabSetupNews));
  // An index of -1, sent when no tab is current, or any index past kWorkPages is not passed on.
  connect(work_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab >= 0 && tab < static_cast<int>(std::size(kWorkPages)))
      app::SelectWorkPage(context_, kWorkPages[tab]);
  });
  connect(single_, &SingleSearchPage::StartRequested, this, &MainWindow::RunSingleSearchFromButton);
  connect(listSearch_, &ListSearchPage::LoadRequested, this, &MainWindow::LoadListFile);
  connect(listSearch_, &ListSearchPage::StartRequested, this, &MainWindow::StartListSearchFromButton);
  connect(listSearch_, &ListSearchPage::StopRequested, this, &MainWindow::StopListSearchFromButton);
}

// Model changes may come from a worker: they only mark what is due and post one render to the GUI thread.
void MainWindow::Observe() {
  // The queued render may run after the window is gone; the QPointer is null then, and the render
  // is skipped.
  QPointer<MainWindow> self(this);
  // The lambdas hold their own copy of the shared pointer, so the mask outlives the window for
  // renders already posted.
  std::shared_ptr<std::atomic<unsigned>> pending = pending_;
  context_.model.AddObserver([self, pending](ModelChange change) {
    // fetch_or returns the earlier mask, so only the change that finds it zero posts a render. For
    // example, StatusText and then Panels before the render: the first posts, the second only adds
    // its bit, and one render handles both.
    if (pending->fetch_or(Bit(change)) != 0) return;
    QMetaObject::invokeMethod(
        qApp,
        [self, pending] {
          // exchange takes every bit and clears the mask in one step, so a change arriving
          // afterwards posts a fresh render.
          if (self) self->Render(pending->exchange(0));
        },
        Qt::QueuedConnection);
  });
}

void MainWindow::RenderAll() {
  // All bits set, so every render step runs.
  Render(~0u);
}

void MainWindow::Render(unsigned changes) {
  const auto due = [changes](ModelChange change) { return (changes & Bit(change)) != 0; };
  if (due(ModelChange::Window)) RenderWindowFrame();
  if (due(ModelChange::StatusBar) || due(ModelChange::StatusText)) RenderStatusBar();
  if (due(ModelChange::SearchFields)) single_->RenderSearchFields();
  if (due(ModelChange::HitReports)) single_->RenderHitReports();
  // Page status and the start button both appear in the status rows of both search pages.
  if (due(ModelChange::PageStatus) || due(ModelChange::StartButton)) {
    single_->RenderStatus();
    listSearch_->RenderStatus();
  }
  // Each list tab combines reports, dates, setup pages and selection panels, so a change to any of
  // these redraws all four tabs.
  if (due(ModelChange::HitReports) || due(ModelChange::ListDates) || due(ModelChange::SetupPages) ||
      due(ModelChange::SelectionPanels)) {
    RenderListTabs();
  }
  if (due(ModelChange::SetupPages)) {
    setup_->RenderSetupPages();
    listSearch_->RenderSwitch();
  }
  if (due(ModelChange::Settings)) setup_->RenderPersonalisation();
  if (due(ModelChange::Switches)) setup_->RenderSwitches();
  if (due(ModelChange::ListSearchPage)) listSearch_->RenderPage();
  if (due(ModelChange::ListResultRows)) listSearch_->RenderRows();
  if (due(ModelChange::ReviewedHits)) reviewed_->Render();
  if (due(ModelChange::ImportWindow)) import_->Render(context_.model.ImportWindow());
  if (due(ModelChange::Panels)) RenderPanels();
}

void MainWindow::RenderWindowFrame() {
  const app::WindowFrame frame = context_.model.Window();
  setWindowTitle(Qt1252(frame.title));
  // While importing, the window stays disabled even when the model enables it.
  setEnabled(frame.enabled && !importing_);
  // Hiding wins over minimising; a window that is already visible is not shown again.
  if (!frame.visible) {
    hide();
  } else if (frame.minimised) {
    showMinimized();
  } else if (!isVisible()) {
    show();
  }
}

void MainWindow::RenderStatusBar() {
  const app::StatusBarState bar = context_.model.StatusBar();
  databaseIcon_->setPixmap(bar.databaseIcon == app::DatabaseIcon::None
                               ? QPixmap()
                               : DrawPicture(ShieldOf(bar.databaseIcon), QSize(20, 20)));
  updateIcon_->setPixmap(bar.updateAvailableIcon ? DrawPicture(Picture::UpdateAvailable, QSize(20, 20))
                                                 : QPixmap());
  // The maximum is held at 1 or more, since a zero range turns the bar into a busy indicator. The
  // value is capped at the maximum, e.g. progress 120 of 100 shows as 100.
  progress_->setMaximum(static_cast<int>(std::max<long long>(bar.progressMaximum, 1)));
  progress_->setValue(static_cast<int>(std::min<long long>(bar.progress, bar.progressMaximum)));
  statusText_->setText(Qt1252(context_.model.StatusText()));
}

void MainWindow::RenderPanels() {
  const app::PanelState panels = context_.model.Panels();
  // Setting the indices would otherwise emit currentChanged and call the Select actions, turning a
  // render into a fresh choice fed back into the model.
  const QSignalBlocker sideBlocker(side_), listBlocker(listSide_), workBlocker(work_);
  side_->setVisible(!panels.listSidePanelVisible);
  listSide_->setVisible(panels.listSidePanelVisible);
  // The enum values are used directly as tab indices.
  side_->setCurrentIndex(static_cast<int>(panels.sideTab));
  listSide_->setCurrentIndex(static_cast<int>(panels.listSideTab));
  work_->setCurrentIndex(WorkTabOf(panels.workPage));
  single_->RenderPanels(panels);
  setup_->RenderPanels(panels);
}

void MainWindow::RenderListTabs() {
  const screening::HitReports reports = context_.model.HitReports();
  const std::array<std::string, 4> dates = context_.model.ListDateLabels();
  const app::SetupPagesState pages = context_.model.SetupPages();
  const std::array<app::SelectionPanel, 4> panels = context_.model.SelectionPanels();
  for (std::size_t list = 0; list < listTabs_.size(); ++list) {
    // Tab i takes entry i of each four-entry array.
    listTabs_[list]->Render(reports[list].countLabel, dates[list], pages, panels[list]);
  }
}

// Nothing is written while a search or an import runs, without a stamp function, or before the
// stamp exists.
void MainWindow::RefreshCountdown() {
  if (runner_.Running() || importing_ || !options_.updateStamp) return;
  const std::optional<long long> stamp = options_.updateStamp();
  if (!stamp) return;
  const std::string text = app::UpdateCountdownText(context_.clock.ElapsedSeconds(), *stamp);
  // Writing only changed text keeps the model from reporting a StatusText change, and so a render,
  // every second.
  if (!text.empty() && text != context_.model.StatusText()) context_.model.SetStatusText(text);
}

// Polls every 10 ms while serving events, so a worker's blocking dialog request can run on this
// thread; without this the worker and the GUI thread would wait for each other.
void MainWindow::WaitServingEvents(const std::function<bool()>& finished) {
  while (!finished()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

void MainWindow::RunSingleSearchFromButton() {
  app::MarkSingleSearchActive(context_);
  // Renders pending changes at once and lets events paint them, so the active state shows before
  // RunSingleSearch occupies this thread.
  Render(pending_->exchange(0));
  QApplication::processEvents();
  app::RunSingleSearch(context_);
}

// The import runs on a worker while the window waits with its events served; its chooser and boxes
// come to this thread through the dialogs.
void MainWindow::LoadListFile() {
  // importing_ also refuses closing, stops the countdown and keeps RenderWindowFrame from enabling
  // the window.
  importing_ = true;
  setEnabled(false);
  std::atomic<bool> done{false};
  // done lives on this stack; the join below happens before it goes out of scope.
  std::thread importer([this, &done] {
    app::ImportMasterData(context_, std::nullopt);
    done = true;
  });
  WaitServingEvents([&] { return done.load(); });
  importer.join();
  importing_ = false;
  import_->hide();
  // With importing_ cleared, this applies the model's enabled state again.
  RenderWindowFrame();
  setEnabled(true);
  activateWindow();
}

void MainWindow::StartListSearchFromButton() {
  if (runner_.Running()) return;
  // Running may already be false while the last run's thread is still finishing; Wait ends that
  // run before a new one starts.
  runner_.Wait();
  app::StartListSearch(context_, runner_);
}

void MainWindow::StopListSearchFromButton() {
  if (runner_.Running()) app::StopListSearch(context_, runner_.Gate());
}

// A running list search ends at its next record and keeps what it found, as after an abort; then the
// program ends.
void MainWindow::closeEvent(QCloseEvent* event) {
  // A close during an import is refused. So is a second close while the first waits for the
  // search, since WaitServingEvents can deliver another close request.
  if (importing_ || closing_) return event->ignore();
  closing_ = true;
  if (runner_.Running()) {
    runner_.Gate().RequestAbort();
    runner_.Gate().Resume();
    WaitServingEvents([this] { return !runner_.Running(); });
  }
  runner_.Wait();
  event->accept();
  // The callback runs only after the close has been accepted.
  if (options_.closed) options_.closed();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  // The background is drawn again only when the size changes; with a fixed size, that is once.
  if (background_.size() != size()) background_ = DrawPicture(Picture::Background, size());
  QPainter painter(this);
  painter.drawPixmap(0, 0, background_);
}

}  // namespace vmk::gui
