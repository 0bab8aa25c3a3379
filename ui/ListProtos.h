#pragma once
// Prototypes of the row widgets: "ListItemStyle", "ListWidget",
// "ListContainerWidget", "TableStyle", "TableWidget", "TextListWidget",
// "FileListWidget" and "ComboBoxWidget", and their registration.

#include "ui/ButtonProto.h"
#include "ui/ComboBoxWidget.h"
#include "ui/StyleProto.h"
#include "ui/WidgetProto.h"

namespace G2 {

// "border", "normal", "hover", "selected".
class ListWidget::ItemStyle::Proto : public StyleProto<ListWidget::ItemStyle> {
public:
    Proto();
    void declareAttributes() override;
};

// The widget rows without "flow", "gravity" and "spacing", then
// "item_style". No child items. Items get a list without source.
class ListWidget::Proto : public WidgetClassProto<ListWidget, Widget::Proto, nullptr> {
public:
    Proto();
    void declareAttributes() override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;

protected:
    Proto(const char* name, TollbeckScript::Prototype* parent);
};

// The widget rows without "flow" and "gravity", then "scroll_style",
// "scroll_auto_marker", "scroll_marker_size", "scroll_show_buttons" (the
// bar's). Offers the list prototypes as children until it holds a list.
class ListContainerWidget::Proto : public WidgetClassProto<ListContainerWidget, Widget::Proto, nullptr> {
public:
    Proto();
    void declareAttributes() override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
};

// "border", "margin", "frame", "header", "even", "odd".
class TableWidget::Style::Proto : public StyleProto<TableWidget::Style> {
public:
    Proto();
    void declareAttributes() override;
};

// The list rows without "border" and "style" (the table style gives both),
// then "tstyle", "text_font", "text_color", "header_font", "header_color",
// "header_height", "item_height", "item_margin", "data_id", "header_opts"
// (not saved) and "lhopts" (every language). The header options are the
// table's translatable texts.
class TableWidget::Proto : public WidgetClassProto<TableWidget, ListWidget::Proto, nullptr> {
public:
    // `list`: the registered "ListWidget" prototype.
    explicit Proto(ListWidget::Proto& list);
    void declareAttributes() override;
    std::unique_ptr<Properties> exportTexts(TollbeckScript::Item& item, int32_t flag) override;
    void importTexts(TollbeckScript::Item& item, int32_t flag, const Property& node) override;

protected:
    Proto(const char* name, TollbeckScript::Prototype* parent);
};

// The table rows, then "item_color", "item_font", "item_align", "data_id"
// (its own, shadowed in data by the table's, so never saved) and
// "text_lines".
class TextListWidget::Proto : public WidgetClassProto<TextListWidget, TableWidget::Proto, nullptr, 0> {
public:
    // `table`: the registered "TableWidget" prototype.
    explicit Proto(TableWidget::Proto& table);
    void declareAttributes() override;
};

// The table rows, then "item_color", "item_font", "item_align", "pattern".
// The lists it makes show their names through the row texts it is bound to
// (none at first).
class FileListWidget::Proto : public WidgetClassProto<FileListWidget, TableWidget::Proto> {
public:
    explicit Proto(TableWidget::Proto& table);
    void declareAttributes() override;
    // Lists made from now on get `texts` (not owned; null for none); those
    // made before keep theirs.
    void bind(FileRowTexts* texts) { m_row_texts = texts; }

protected:
    std::unique_ptr<Widget> createWidget(Widget* parent) const override;

private:
    FileRowTexts* m_row_texts = nullptr;
};

// The push button rows, then the parts' settings ("container_style" to
// "text_margin"), "delay" (seconds), "text_lines", "data_id", "current_id".
class ComboBoxWidget::Proto : public WidgetClassProto<ComboBoxWidget, PushButtonWidget::Proto, 0, nullptr, 0> {
public:
    // `pushButton`: the registered "PushButtonWidget" prototype.
    explicit Proto(TollbeckScript::Prototype& pushButton);
    void declareAttributes() override;
};

// Registers, once, the tags and prototypes of lists, list containers,
// tables, text and file lists and their styles, and the cell renderers (the
// scroll bars first). Part of the game's type registration, after "Style"
// and "Frame".
void registerListTypes();

// The file lists made from now on show their names through `texts` (which
// must outlive them; null for the names themselves). Part of the game's
// type registration, after registerListTypes; a later call binds the texts
// of a new run of the game.
void bindFileRowTexts(FileRowTexts* texts);

// Registers, once, the combo box (the lists and buttons first).
void registerComboBoxTypes();

} // namespace G2
