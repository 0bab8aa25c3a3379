/*
 * Declares the attribute rows of the list, table, text list, file list, combo box and style
 * prototypes, and registers them. Prototypes chain by parent: a table starts from the list's rows,
 * text and file lists start from the table's, and the combo box starts from the push button's.
 * Each declareAttributes calls its parent's first, so removals act on inherited rows, and the row
 * order follows the order of the calls. registerListTypes keeps each prototype in function
 * statics, building parents before the children that take them. It also records the file list
 * prototype, so that bindFileRowTexts can bind its row texts later.
 */
#include "ui/ListProtos.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "foundation/Properties.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "script/Item.h"
#include "ui/ScrollProto.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

using TollbeckScript::Item;
using TollbeckScript::Prototype;

constexpr const char* kPixelRange = "units=pixels; min=0; max=1000";
// Not saved: the current language's text of a multi-language row.
constexpr uint32_t kRowNotSaved = 0x200;
// Saved: every language.
constexpr uint32_t kRowSaved = 0x2;
// Added to a text row after its declaration.
constexpr uint32_t kRowTextBlock = 0x8;

// Called after the parent's rows are declared, so it removes rows inherited from the parent.
void removeRows(Prototype& proto, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        proto.removeAttribute(proto.findAttribute(name));
}

// "item_color", "item_font", "item_align" of a list `W` drawing its rows
// with its own text renderer.
template <class W> void addTextRowRows(Prototype& proto)
{
    using namespace TollbeckScript;
    static AC_Method_Scalar<&TextRowLook::setItemColor, &TextRowLook::itemColor, W> color("Color");
    static AC_Method_Reference<&TextRowLook::setItemFont, &TextRowLook::itemFont, W> font("Font");
    // Here 0 is centre, unlike the label's TextAlign, where 0 is start.
    static AC_Method_Scalar<&TextRowLook::setItemAlign, &TextRowLook::itemAlign, W> align(
        "Enum", "values={ center=0; start=1; end=2 }");
    proto.addAttribute("item_color", &color, 0, nullptr);
    proto.addAttribute("item_font", &font, 0, nullptr);
    proto.addAttribute("item_align", &align, 0, nullptr);
}

// A "Text" row of `W` whose item text reads as a block.
template <auto Setter, auto Getter> void addTextLinesRow(Prototype& proto)
{
    // One static controller exists per Setter/Getter pair, so every call for the same class reuses
    // it.
    static TollbeckScript::AC_Method_Scalar<Setter, Getter> lines("Text");
    // The row index that addAttribute returns is used to add the text-block flag after the
    // declaration.
    const int32_t row = proto.addAttribute("text_lines", &lines, 0, nullptr);
    proto.setAttributeFlags(row, kRowTextBlock);
}

} // namespace

// --- list item style and list ----------------------------------------------------------------------

ListWidget::ItemStyle::Proto::Proto() : StyleProto("ListItemStyle") {}

void ListWidget::ItemStyle::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static constexpr AttributeRow kRows[] = {
        {"border", member<&ItemStyle::m_border>, "Range", kPixelRange},
        {"normal", reference<&ItemStyle::m_normal>, "Frame"},
        {"hover", reference<&ItemStyle::m_over>, "Frame"},
        {"selected", reference<&ItemStyle::m_selected>, "Frame"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// Delegates to the protected constructor, which subclasses also use to give their own name and
// parent.
ListWidget::Proto::Proto() : Proto("ListWidget", &widgetPrototype()) {}

ListWidget::Proto::Proto(const char* name, Prototype* parent) : WidgetClassProto(name, parent) {}

void ListWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    // Removed after the widget rows exist, so that "item_style" is appended to the shortened list.
    removeRows(*this, {"flow", "gravity", "spacing"});
    static constexpr AttributeRow kRows[] = {
        {"item_style", referenceAccessor<&ListWidget::setItemStyle, &ListWidget::itemStyle>, "ListItemStyle"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void ListWidget::Proto::childPrototypes(const Item&, std::vector<Prototype*>&)
{
}

// --- list container ---------------------------------------------------------------------------------

ListContainerWidget::Proto::Proto() : WidgetClassProto("ListContainerWidget", &widgetPrototype()) {}

void ListContainerWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    removeRows(*this, {"flow", "gravity"});
    using C = ListContainerWidget;
    static constexpr AttributeRow kRows[] = {
        {"scroll_style", referenceAccessor<&C::setSStyle, &C::sStyle>, "ScrollStyle"},
        {"scroll_auto_marker", accessor<&C::setAutoMarker, &C::autoMarker>, "Bool"},
        {"scroll_marker_size", accessor<&C::setMarkerSize, &C::markerSize>, "Range", "units=pixels; min=0; max=512"},
        {"scroll_show_buttons", accessor<&C::setShowButtons, &C::showButtons>, "Bool"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void ListContainerWidget::Proto::childPrototypes(const Item& item, std::vector<Prototype*>& out)
{
    // One list per container.
    const auto* container = TollbeckScript::tagCast<ListContainerWidget>(item.object());
    // An item whose object is not a ListContainerWidget gets no children; a container is offered
    // the list prototypes only while it holds no list.
    if (container && !container->list())
        listDerived("ListWidget", out, &item);
}

// --- table -----------------------------------------------------------------------------------------

TableWidget::Style::Proto::Proto() : StyleProto("TableStyle") {}

void TableWidget::Style::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static constexpr AttributeRow kRows[] = {
        {"border", member<&Style::m_border>, "Range", kPixelRange},
        {"margin", member<&Style::m_margin>, "Range", kPixelRange},
        {"frame", reference<&Style::m_frame>, "Frame"},
        {"header", reference<&Style::m_header>, "Frame"},
        {"even", reference<&Style::m_even>, "Frame"},
        {"odd", reference<&Style::m_odd>, "Frame"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// The table's parent is the list prototype passed in, so the list must already be constructed.
TableWidget::Proto::Proto(ListWidget::Proto& list) : Proto("TableWidget", &list) {}

TableWidget::Proto::Proto(const char* name, Prototype* parent) : WidgetClassProto(name, parent) {}

void TableWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    ListWidget::Proto::declareAttributes();
    // These rows come from the list rows inherited through ListWidget::Proto::declareAttributes.
    removeRows(*this, {"border", "style"});
    using T = TableWidget;
    // "header_opts" edits the current language only and is not saved; "lhopts" carries every
    // language in saved data.
    static constexpr AttributeRow kRows[] = {
        {"tstyle", referenceAccessor<&T::setTStyle, &T::tStyle>, "TableStyle"},
        {"text_font", referenceAccessor<&T::setTextFont, &T::textFont>, "Font"},
        {"text_color", accessor<&T::setTextColor, &T::textColor>, "Color"},
        {"header_font", referenceAccessor<&T::setHeaderFont, &T::headerFont>, "Font"},
        {"header_color", accessor<&T::setHeaderColor, &T::headerColor>, "Color"},
        {"header_height", accessor<&T::setHeaderHeight, &T::headerHeight>, "Range", kPixelRange},
        {"item_height", accessor<&T::setItemHeight, &T::itemHeight>, "Range", kPixelRange},
        {"item_margin", accessor<&T::setItemMargin, &T::itemMargin>, "Range", kPixelRange},
        {"data_id", &taggedController<AC_Method_GameObjEnum<&T::setDataId, &T::dataId>, &AbstractTree::staticTypeTag>},
        {"header_opts", accessor<&T::setHeaderOpts, &T::headerOpts>, "Text", nullptr, kRowNotSaved},
        {"lhopts", accessor<&T::setHOData, &T::hOData>, "Number", nullptr, kRowSaved},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

std::unique_ptr<Properties> TableWidget::Proto::exportTexts(Item& item, int32_t flag)
{
    const auto* table = TollbeckScript::tagCast<TableWidget>(item.object());
    // Only flag 0 exports, and only from a table; every other case gives null.
    if (flag != 0 || !table)
        return nullptr;
    return table->headerOptions().toProperties();
}

void TableWidget::Proto::importTexts(Item& item, int32_t flag, const Property& node)
{
    // The same condition as exportTexts; other flags or objects are ignored.
    if (auto* table = TollbeckScript::tagCast<TableWidget>(item.object()); table && flag == 0)
        table->headerOptions().setFromProperty(node);
}

// --- text and file lists ------------------------------------------------------------------------------

TextListWidget::Proto::Proto(TableWidget::Proto& table) : WidgetClassProto("TextListWidget", &table) {}

void TextListWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Order: the table rows, then the text row look, then the own "data_id", then "text_lines".
    TableWidget::Proto::declareAttributes();
    addTextRowRows<TextListWidget>(*this);
    using DataId = AC_Method_GameObjEnum<&TextListWidget::setDataId, &TextListWidget::dataId>;
    static constexpr AttributeRow kRows[] = {
        {"data_id", &taggedController<DataId, &AbstractTree::staticTypeTag>, nullptr, nullptr, kRowNotSaved},
    };
    // A load gives every "data_id" to the table's row, declared first: this
    // one, written after it, would unbind the table when read back.
    declareAttributeRows(*this, attributeRows(kRows));
    // Appended last, after the unsaved "data_id".
    addTextLinesRow<&TextListWidget::setTextLines, &TextListWidget::textLines>(*this);
}

FileListWidget::Proto::Proto(TableWidget::Proto& table) : WidgetClassProto("FileListWidget", &table) {}

std::unique_ptr<Widget> FileListWidget::Proto::createWidget(Widget* parent) const
{
    // Each list gets the row texts bound at the moment it is made, so a later bind does not reach
    // it.
    auto list = std::make_unique<FileListWidget>(parent);
    list->setRowTexts(m_row_texts);
    return list;
}

void FileListWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    TableWidget::Proto::declareAttributes();
    // Order: the table rows, then the text row look, then "pattern".
    addTextRowRows<FileListWidget>(*this);
    static constexpr AttributeRow kRows[] = {
        {"pattern", accessor<&FileListWidget::setPattern, &FileListWidget::pattern>, "Number"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// --- combo box ------------------------------------------------------------------------------------------

ComboBoxWidget::Proto::Proto(Prototype& pushButton) : WidgetClassProto("ComboBoxWidget", &pushButton) {}

void ComboBoxWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Order: the push button rows, then kParts, then "text_lines", then kData.
    PushButtonWidget::Proto::declareAttributes();
    using C = ComboBoxWidget;
    // Padding option string shared by "container_border" and "container_spacing".
    static constexpr const char* kPad = "step=1; min=0; max=1000";
    using DataId = AC_Method_GameObjEnum<&C::setDataId, &C::dataId>;
    static constexpr AttributeRow kParts[] = {
        {"container_style", referenceAccessor<&C::setCStyle, &C::cStyle>, "Frame"},
        {"container_border", accessor<&C::setCBorder, &C::cBorder>, "NumberPad", kPad},
        {"container_spacing", accessor<&C::setCSpacing, &C::cSpacing>, "NumberPad", kPad},
        {"scroll_style", referenceAccessor<&C::setSStyle, &C::sStyle>, "ScrollStyle"},
        {"table_style", referenceAccessor<&C::setTStyle, &C::tStyle>, "TableStyle"},
        {"item_style", referenceAccessor<&C::setItemStyle, &C::itemStyle>, "ListItemStyle"},
        {"font", referenceAccessor<&C::setFont, &C::font>, "Font"},
        {"item_font", referenceAccessor<&C::setItemFont, &C::itemFont>, "Font"},
        {"item_color", accessor<&C::setItemColor, &C::itemColor>, "Color"},
        {"text_color", accessor<&C::setTextColor, &C::textColor>, "Color"},
        {"text_align", accessor<&C::setTextHAlign, &C::textHAlign>, "Enum", "left=0; right=1; center=2"},
        {"item_height", accessor<&C::setItemHeight, &C::itemHeight>, "Range", kPixelRange},
        {"item_margin", accessor<&C::setItemMargin, &C::itemMargin>, "Range", kPixelRange},
        {"text_margin", accessor<&C::setTextMargin, &C::textMargin>, "Range", kPixelRange},
        {"delay", accessor<&C::setDelay, &C::delay>, "Range", "units=seconds; min=0; max=10; step=0.1"},
    };
    static constexpr AttributeRow kData[] = {
        {"data_id", &taggedController<DataId, &AbstractTree::staticTypeTag>},
        {"current_id", &sharedController<AC_Method_GameIntEnum<&C::setCurrentId, &C::currentId>>},
    };
    // "text_lines" goes between the parts and the data rows because of the order of these three
    // calls.
    declareAttributeRows(*this, attributeRows(kParts));
    addTextLinesRow<&C::setTextLines, &C::textLines>(*this);
    declareAttributeRows(*this, attributeRows(kData));
}

// --- registration ---------------------------------------------------------------------------------------

namespace {

// The "FileListWidget" prototype registerListTypes made; null before.
FileListWidget::Proto*& registeredFileList()
{
    // Null until registerListTypes sets it; after that it points at the function-static prototype.
    static FileListWidget::Proto* proto = nullptr;
    return proto;
}

} // namespace

void registerListTypes()
{
    // The scroll types and item renderers are registered before any list prototype is constructed.
    registerScrollTypes();
    registerItemRenderers();
    // The statics are constructed only on the first call. Their order matters: the table needs the
    // list, and the text and file lists need the table.
    static ListWidget::ItemStyle::Proto itemStyle;
    static TableWidget::Style::Proto tableStyle;
    static ListWidget::Proto list;
    static ListContainerWidget::Proto container;
    static TableWidget::Proto table(list);
    static TextListWidget::Proto textList(table);
    static FileListWidget::Proto fileList(table);
    // Assigned on each call, always with the same static's address.
    registeredFileList() = &fileList;
    registerWidgetFamily({&ListWidget::staticTypeTag, &ListWidget::ItemStyle::staticTypeTag,
                          &ListContainerWidget::staticTypeTag, &TableWidget::staticTypeTag,
                          &TableWidget::Style::staticTypeTag, &TextListWidget::staticTypeTag,
                          &FileListWidget::staticTypeTag},
                         {&itemStyle, &tableStyle, &list, &container, &table, &textList, &fileList});
}

void bindFileRowTexts(FileRowTexts* texts)
{
    // Guarantees that registeredFileList is set before it is dereferenced; the prototypes
    // themselves are made only once.
    registerListTypes();
    // Lists made before this call keep the texts they already have.
    registeredFileList()->bind(texts);
}

void registerComboBoxTypes()
{
    registerListTypes();
    registerButtonTypes();
    // find("PushButtonWidget") is dereferenced here, which relies on registerButtonTypes having
    // run just before.
    static ComboBoxWidget::Proto combo(*Prototype::find("PushButtonWidget"));
    registerWidgetFamily({&ComboBoxWidget::staticTypeTag}, {&combo});
}

} // namespace G2
