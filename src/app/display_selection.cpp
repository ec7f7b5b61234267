/*
 * Keeps the per-list display selections in step among the stored settings, the search state and
 * the window model's selection panels. A selection is a string of '1'/'0' flags, one per
 * selectable column of a list. Ticking an entry rewrites that list's string, saves all four
 * strings and, when that list's report holds a search, searches every list again. Opening a panel
 * unpacks the shared working copy, and closing any panel deletes it.
 */
#include "app/display_selection.h"

#include "screening/database_unpack.h"
#include "screening/list_search.h"
#include "text/ui_texts.h"

namespace vmk::app {
namespace {

using screening::ListId;
using text::Ui;
using text::UiText;

std::size_t At(ListId list) {
  return static_cast<std::size_t>(screening::Index(list));
}

std::string SelectionFrom(const screening::ListSchema& schema, const SelectionPanel& panel) {
  std::string selection;
  // Padded with '0' to the schema's length: selectionLength 5 with ticked {true, false, true}
  // gives "10100".
  for (std::size_t entry = 0; entry < static_cast<std::size_t>(schema.selectionLength); ++entry) {
    selection += entry < panel.ticked.size() && panel.ticked[entry] ? '1' : '0';
  }
  return selection;
}

void RefreshHitReports(AppContext& context) {
  // Closing another panel may have deleted the working copy meanwhile.
  screening::EnsureDatabaseUnpacked(context.dataDirectory, context.selectionCopy, context.runLog,
                                    context.dialogs);
  screening::HitReports reports = context.model.HitReports();
  // Every list is searched again, not only the one whose selection changed, into the reports
  // copied from the model.
  screening::SearchAllLists(context.search, context.selectionCopy.Path(), reports, context.runLog);
  context.model.SetHitReports(reports);
}

}  // namespace

void LoadDisplaySelection(AppContext& context) {
  SettingsBinding& settings = context.settings;
  // Order EU, UN, UK, US, the same positions SaveDisplaySelection writes back from.
  context.search.selection = {settings.ReadSelectedEUDisplayItems(), settings.ReadSelectedUNDisplayItems(),
                              settings.ReadSelectedUKDisplayItems(), settings.ReadSelectedUSDisplayItems()};
}

void FillSelectionLists(AppContext& context) {
  for (ListId list : screening::kAllLists) {
    const screening::ListSchema& schema = screening::Schema(list);
    const std::string& selection = context.search.selection[At(list)];
    SelectionPanel panel;
    for (int position = schema.firstField; position < schema.fieldEnd; ++position) {
      const std::size_t entry = panel.labels.size();
      panel.labels.push_back(schema.columns[static_cast<std::size_t>(position)].selectionLabel);
      // The entry counts from the schema's firstField, so flag 0 belongs to the first selectable
      // column; a short string leaves the remaining entries unticked.
      panel.ticked.push_back(entry < selection.size() && selection[entry] == '1');
    }
    panel.buttonText = UiText(Ui::DisplaySelectionShow);
    context.model.SetSelectionPanel(At(list), panel);
  }
}

void ClickSelectionEntry(AppContext& context, ListId list, std::size_t entry) {
  SelectionPanel panel = context.model.SelectionPanels()[At(list)];
  // An index past the panel's entries is ignored and nothing is saved.
  if (entry >= panel.ticked.size()) return;
  panel.ticked[entry] = !panel.ticked[entry];
  context.model.SetSelectionPanel(At(list), panel);
  SaveDisplaySelection(context, list);
}

void SaveDisplaySelection(AppContext& context, ListId list) {
  context.clock.Pause(std::chrono::milliseconds(100));
  auto& selection = context.search.selection;
  selection[At(list)] = SelectionFrom(screening::Schema(list), context.model.SelectionPanels()[At(list)]);
  // All four strings are written together, so the other lists' selections are stored again
  // unchanged.
  context.settings.WriteSelectedDisplayItems(selection[0], selection[1], selection[2], selection[3]);
  if (context.model.HitReports()[At(list)].HoldsSearch()) RefreshHitReports(context);
}

void ToggleSelectionPanel(AppContext& context, ListId list) {
  SelectionPanel panel = context.model.SelectionPanels()[At(list)];
  if (!panel.open) {
    // Opening unpacks the copy the panel searches; closing deletes it even while another panel
    // stays open.
    screening::EnsureDatabaseUnpacked(context.dataDirectory, context.selectionCopy, context.runLog,
                                      context.dialogs);
    panel.buttonText = UiText(Ui::DisplaySelectionHide);
    panel.countVisible = false;
    panel.open = true;
    panel.height = 350;
    context.model.SetSelectionPanel(At(list), panel);
    return;
  }
  panel.buttonText = UiText(Ui::DisplaySelectionShow);
  panel.open = false;
  panel.height = 0;
  panel.countVisible = true;
  context.model.SetSelectionPanel(At(list), panel);
  context.selectionCopy.Delete();
}

}  // namespace vmk::app
