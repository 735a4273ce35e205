// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/Templates.h"

#include "model/Cp1250.h"
#include "targomat/BuildConfig.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

// The texts below are quoted exactly as the page needs them, odd blanks included: do not tidy.
namespace targomat::templates {

namespace {

// Joins the parts with the host between them. A "%" in the host is doubled, so the host always
// comes out as it stands when the template is filled.
std::string joinAroundHost(std::string_view host, std::initializer_list<const char*> parts) {
    // Only the parts go through the conversion to Windows-1250; the host is joined in byte for
    // byte.
    std::string hostText;
    for (char c : host) {
        hostText.push_back(c);
        if (c == '%')
            hostText.push_back('%');
    }
    std::string joined;
    bool first = true;
    for (const char* part : parts) {
        // The host goes before each part but the first, so n parts hold it n - 1 times: the five
        // parts of a seller box give its four links.
        if (!first)
            joined += hostText;
        joined += utf8ToCp1250(part);
        first = false;
    }
    return joined;
}

// Works on its own copy, so a template passed in from another function keeps its text. Only the
// first match is changed, which makes the order of the pieces in the source text matter.
std::string replaceFirst(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    // Stops a template from being used with its quoted value still in place after its text was
    // edited. The callers run this while setting up a static, so after a throw the next call tries
    // again.
    if (at == std::string::npos)
        throw std::logic_error("template does not hold the text to replace");
    text.replace(at, from.size(), to);
    return text;
}

} // namespace

// ---- Head pieces ----

const std::string& topSpacer() {
    // The table is left open after its first row; bannerPiece() goes on with further rows and
    // closes it. The single "%" stands before a quote mark, so filling the template would leave it
    // unchanged.
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width="97%"> <tr> <td height="77"> </td> </tr>)T");
    return text;
}

// Takes the name of the http-equiv event and the duration, both as texts: a duration given as an
// integer would be rejected as the wrong kind.
const std::string& blendTransition() {
    static const std::string text =
        utf8ToCp1250(R"T(<meta http-equiv="%s" content="blendTrans(Duration=%s)">)T");
    return text;
}

// Takes two texts, event and duration, and then the effect's number as an integer. The closing
// bracket is part of the searched text and has to be put back by the replacement.
const std::string& revealTransition() {
    // Quoted with the reveal number 0; the effect's number is filled in instead.
    static const std::string text = replaceFirst(
        utf8ToCp1250(R"T(<meta http-equiv="%s" content="revealTrans(Duration=%s,Transition=0)">)T"),
        "Transition=0)", "Transition=%d)");
    return text;
}

// Holds no "%", so it reads the same whether it is appended directly or filled. The script sets
// the display style of the element with the given id, and falls back to document.all where
// getElementById is missing.
const std::string& displayScript() {
    static const std::string text = utf8ToCp1250(
        R"T( <head> <SCRIPT TYPE="text/javascript" LANGUAGE="JavaScript"> function display(us, ile) { if (document.getElementById) document.getElementById(us).style.display = ile; else if (document.all) document.all[us].style.display = ile; } </SCRIPT> </head> )T");
    return text;
}

// The CONTENT value is quoted (its double quotes written as &quot;), so that every keyword
// reaches the element and not only the first.

const std::string& keywords() {
    // The value lands between double quotes and filling does not escape anything, so it must first
    // go through quotedAttributeValue(); a bare quote mark would end the attribute early.
    static const std::string text = utf8ToCp1250(R"T( <META NAME="Keywords" CONTENT="%s"> )T");
    return text;
}

// The message lands in a JavaScript literal in single quotes and has to be prepared with
// javaScriptStringBody(). Without that, the apostrophe of "it's" would end the literal and break
// the script.
const std::string& rightClick() {
    static const std::string text = utf8ToCp1250(
        R"T(<SCRIPT language=JavaScript> function click() { if (event.button==2) { alert('%s') } } document.onmousedown=click </SCRIPT>)T");
    return text;
}

// A text prefix, the letter "t" and a number: "img/" and 3 give "img/t3.gif". The prefix must
// bring its own closing slash.
const std::string& backgroundAddress() {
    static const std::string text = utf8ToCp1250(R"T(%st%d.gif)T");
    return text;
}

// Takes a finished address as its one value. Values are inserted verbatim, so a "%" in the address
// is not read as a placeholder.
const std::string& backgroundPiece() {
    static const std::string text = utf8ToCp1250(R"T( <body background="%s">)T");
    return text;
}

// A single CSS declaration with its own semicolon, to be placed inside a rule. Start colour first,
// then end colour; type 1 runs the gradient from left to right.
const std::string& gradientFill() {
    static const std::string text = utf8ToCp1250(
        R"T(filter: progid:DXImageTransform.Microsoft.Gradient(startColorstr=%s, endColorstr=%s, GradientType=1);)T");
    return text;
}

// Takes only the start colour. The end is fixed at #ffcc66, the same colour that style() gives to
// .header-background, so the two should be changed together.
const std::string& gradientFooter() {
    static const std::string text = utf8ToCp1250(
        R"T(filter: progid:DXImageTransform.Microsoft.Gradient(startColorstr=%s, endColorstr=#ffcc66, GradientType=1);)T");
    return text;
}

// Seven colours, in the order face, highlight, shadow, 3D light, arrow, track and dark shadow. The
// leading semicolon ends a declaration in front of it that lacks one, so the text can be put
// behind another inside a rule.
const std::string& scrollbarRules() {
    static const std::string text = utf8ToCp1250(
        R"T(;SCROLLBAR-FACE-COLOR: %s; SCROLLBAR-HIGHLIGHT-COLOR: %s; SCROLLBAR-SHADOW-COLOR: %s; SCROLLBAR-3DLIGHT-COLOR: %s; SCROLLBAR-ARROW-COLOR: %s; SCROLLBAR-TRACK-COLOR: %s; SCROLLBAR-DARKSHADOW-COLOR: %s; )T");
    return text;
}

// Takes 44 texts, and appendTemplate() throws if the count is off. Six of them, the 4th, 7th,
// 13th, 22nd, 33rd and 41st, stand where a whole declaration goes, and an empty text there leaves
// the rule valid. The others are single colours. Value 34 colours visited links and value 36
// unvisited ones. When a rule is added or moved, the caller's list has to change at the same
// position, as a shifted colour is still a text and raises no error.
const std::string& style() {
    static const std::string text = utf8ToCp1250(
        R"T(<STYLE> .form {border: #5e5eae 1px solid; background-color: ; border: 1px solid;} .nocolor-link9 {color: #ffffff;} .table_info {color: %s; background-color: %s; border: %s 1px solid; %s} .li_mini {color: %s;} .white {color: %s; background-color: ; %s} .headcolor-f {color: %s; background-color: %s; border : 1px solid;} .small {color: %s;} .td-img {background-color:;} .navbar-background {background-color: %s; border: %s 1px solid; %s} .menu {color: ; text-decoration: none;} .small-bold {color: %s;} .smaller {color: ;} .bold10 {color: %s;} .normal10 {color: %s;} .it-main {color: %s; background-color: %s; border: %s 1px solid;} .it-td {color: %s; background-color: %s ; border: ; %s} .it-td-r {color: %s; background-color: %s; border: ;} .item-page {color: %s; background-color: %s;} .bid-info-vdot {background-color: %s;} .form-submit {color: %s; background-color: %s; border: %s 1px solid;} .nocolor-ltb-f {border: %s 0px solid;} BODY {color: ; background-color: %s; border: 1px solid; %s} .header-background {background-color: #ffcc66;} A:VISITED {color:%s;} .header-td-img {background-color: %s;} A:LINK {color: %s;} .footer-background2 {background-color: white;} .darkblue {background-color: ;} .bid-win {color: %s; background-color: %s} .bid-info-hdot {background-color: %s;} .footer-background {   background-color: %s; %s } bid-hist {color: %s; border: %s 1px solid; background-color: %s}</style> )T");
    return text;
}

// ---- Banner and main header ----

const std::string& bannerAddress() {
    // Built like backgroundAddress(), with the letter "a" in the middle: "ban/" and 5 give
    // "ban/a5.swf".
    static const std::string text = utf8ToCp1250(R"T(%sa%d.swf)T");
    return text;
}

// Starts with a row and not with a table, as it continues the one that topSpacer() leaves open,
// and it ends that table. Its single value is the finished address of the banner.
const std::string& bannerPiece() {
    static const std::string text = utf8ToCp1250(
        R"T( <tr> <td height="77"> <p align="center"> <OBJECT> <EMBED src="%s" quality=high  WIDTH=550 HEIGHT=130> </EMBED> </OBJECT> </td> </tr> <tr> <td height="77"> </td> </tr> </table> )T");
    return text;
}

// Four texts: the background, the heading's colour, the heading itself and the colour of the tiny
// line at the bottom. The heading is inserted unescaped, so markup in it takes effect. Literal
// percent signs are doubled here because the text is always meant to be filled.
const std::string& mainHeader() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=97%% bgcolor=%s> <tr> <td height=10 width=97%%> </td> </tr> <tr> <td height="110" width=97%% align=center> <table cellpadding=0 cellspacing=0 width=98%% height=100%% align=center> <tr> <td align=center valign=center> <b> <font face=Arial color=%s size=7>%s</font> </b> </td> </tr> </table> </td> </tr> <tr> <td width=97%% height=15><font style="font-size: 1pt" color=%s>Quillbee by Morvel</font></td> </tr> </table> )T");
    return text;
}

// ---- Column layouts ----

const std::string& leftStripe() {
    // Six cells of which the second is coloured, so the stripe stands left of the middle. The two
    // leading blanks matter: contactLeftStripe() searches for them and throws if they are gone.
    static const std::string text = utf8ToCp1250(
        R"T(  <table cellpadding=0 cellspacing=0 height=20 width=100%%> <tr> <td> </td> <td bgcolor=%s> </td> <td> </td> <td> </td> <td> </td> <td> </td> </tr> </table> )T");
    return text;
}

// The mirror image of leftStripe(), with the fifth of the six cells coloured. contactRightStripe()
// depends on its two leading blanks in the same way.
const std::string& rightStripe() {
    static const std::string text = utf8ToCp1250(
        R"T(  <table cellpadding=0 cellspacing=0 height=20 width=100%%> <tr> <td> </td> <td> </td> <td> </td> <td> </td> <td bgcolor=%s> </td> <td> </td> </tr> </table> )T");
    return text;
}

// The contact section's stripes: the same texts with their two leading blanks replaced by one TAB.
const std::string& contactLeftStripe() {
    // Derived from the stripe instead of being quoted again, so a change to leftStripe() carries
    // over. The one "%s" for the colour stays in place.
    static const std::string text = replaceFirst(leftStripe(), "  <table", "\t<table");
    return text;
}

const std::string& contactRightStripe() {
    // Derived from rightStripe() and, like it, filled with one colour.
    static const std::string text = replaceFirst(rightStripe(), "  <table", "\t<table");
    return text;
}

// A complete table with columns of 17, 1 and 82 percent: side column, gap and description. The
// first colour is for the stripe above the side column, the second for the one above the
// description.
const std::string& leftColumnTop() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center height=20 width=97%%> <tr> <td valign="top" width=17%% height=20> <table cellpadding=0 cellspacing=0 width=100%% height=20> <tr> <td> </td> <td bgcolor=%s> </td> <td> </td> <td> </td> <td> </td> <td> </td> </tr> </table> </td> <td width=1%% height=20> </td> <td valign="top" width=82%% height=20> <table cellpadding=0 cellspacing=0 width=100%% height=20> <tr> <td> </td> <td> </td> <td> </td> <td> </td> <td> </td> <td> </td> <td bgcolor=%s> </td> <td> </td> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

// Five texts: border, box background, heading background, heading colour and the title. The box
// and the inner table stay open at the end, so that descriptionLeft() can continue with rows.
const std::string& leftDescriptionTitle() {
    static const std::string text = utf8ToCp1250(
        R"T( <td valign="top"width=1%% height=20> </td> <td valign="top" width=82%% height=20> <table cellpadding=0 cellspacing=0 border=3 bordercolor=%s bgcolor=%s width=100%%> <tr> <td valign=center align=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>%s</b> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none"> <table cellpadding=0 cellspacing=0 width=98%% align=center> )T");
    return text;
}

// Ends the description box that leftDescriptionTitle() opened, then its cell and row and the table
// around them. It must come after descriptionLeft(), which closes only the inner table.
const std::string& leftColumnClose() {
    static const std::string text = utf8ToCp1250(R"T( </table> </td> </tr> </table> )T");
    return text;
}

// The columns of leftColumnTop() in reverse, at 82, 1 and 17 percent. The order of the colours
// turns round too: here the first belongs to the stripe above the description and the second to
// the one above the side column.
const std::string& rightColumnTop() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center height=20 width=97%%> <tr> <td width=82%% height=20> <table cellpadding=0 cellspacing=0 width=100%% height=20> <tr> <td> </td> <td bgcolor=%s> </td> <td> </td> <td> </td> <td> </td> <td> </td> <td> <td> </td> </td> </tr> </table> </td> <td width=1%% height=20> </td> <td valign="top" width=17%% height=20> <table cellpadding=0 cellspacing=0 width=100%% height=20> <tr> <td> </td> <td> </td> <td> </td> <td> </td> <td bgcolor=%s> </td> <td> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

const std::string& rightColumnClose() {
    static const std::string text = utf8ToCp1250(R"T(</tr> </td> </table> )T");
    return text;
}

// Ends inside an open cell, so the boxes of the side column have to follow directly. The outer
// cell's 17 percent matches the first column of leftColumnTop(); change both together to keep the
// stripe above the boxes.
const std::string& aboutSellerLeftOpening() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 width=100%% height=20 align=center> <tr> <td valign="top" width=17%% height=20> <table cellpadding=0 cellspacing=0 width=97%% height=20 align=center> <tr> <td valign="top" width=17%% height=20> )T");
    return text;
}

// Starts with a cell, so it needs a row that is still open, such as the one descriptionRight()
// leaves. The 1 and 17 percent repeat the last two columns of rightColumnTop().
const std::string& aboutSellerRightOpening() {
    static const std::string text = utf8ToCp1250(
        R"T( <td valign="top" width=1%% height=20></td><td valign="top" width=17%% height=20> )T");
    return text;
}

// Nine values: a text that goes before the box, four colours (border, box, heading background,
// heading text) and then the seller's number four times, once for each link. The number must be an
// integer each time, as "%d" refuses a text.
const std::string& aboutSellerColumn() {
    static const std::string text = joinAroundHost(
        build::AuctionSiteHost,
        {R"T(%s <table cellpadding=0 cellspacing=0 width=100%% border=3 bordercolor=%s bgcolor=%s> <tr> <td valign=center align=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>O sprzedającym</b> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2> <a href="http://)T",
         R"T(/my_page.php?uid=%d">Informacja &quot;o mnie&quot;</a> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2> <a href="http://)T",
         R"T(/show_user_auctions.php?uid=%d">Inne moje aukcje</a> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2> <a href="http://)T",
         R"T(/my_favourites_change.php?add_me=%d&type=fav_sellers&option=add_user">Dodaj do ulubionych</a> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2> <a href="http://)T",
         R"T(/show_user.php?uid=%d">Komentarze</a> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> </td> </table> )T"});
    return text;
}

// Takes four colours: border, box, heading background and heading text. The table stays open for
// the contact rows and needs contactColumnClose() after them.
const std::string& contactColumnTitle() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 border=3 bordercolor=%s bgcolor=%s width=100%%> <tr> <td valign=center align=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>Kontakt</b> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> )T");
    return text;
}

// One integer, the seller's number. The row brings an empty row below it, as the other contact
// rows do, so any selection of them keeps even gaps.
const std::string& contactColumnAsk() {
    static const std::string text = joinAroundHost(
        build::AuctionSiteHost,
        {R"T(<tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2> <a href="http://)T",
         R"T(/email_to_user.php?uid=%d">Zadaj pytanie sprzedającemu</a> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> )T"});
    return text;
}

// Takes the messenger number twice, as texts: once for the "gg:" link and once for the address of
// the status picture. Both must be the same number, or the picture shows the state of another
// account.
const std::string& contactColumnMessenger() {
    static const std::string text = joinAroundHost(
        build::MessengerStatusHost,
        {R"T( <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2> <a href="gg:%s">Gadu-Gadu</a> </font> <img style="width: 16px; height: 16px;" alt=""  src="http://)T",
         R"T(/users/status.asp?id=%s&amp;styl=1"> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> )T"});
    return text;
}

// The text colour comes first and the phone number second. Both are texts, so swapping them would
// raise no error.
const std::string& contactColumnPhone() {
    static const std::string text = utf8ToCp1250(
        R"T( <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2 color=%s>Tel. %s</font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> )T");
    return text;
}

// Ends the table that contactColumnTitle() opens; the contact rows in between close only
// themselves.
const std::string& contactColumnClose() {
    static const std::string text = utf8ToCp1250(R"T( </table> )T");
    return text;
}

// A complete table without rows, so it draws no box and needs no closing piece.
const std::string& contactColumnEmpty() {
    static const std::string text = utf8ToCp1250(R"T(<table> </table>)T");
    return text;
}

// Seven texts: what goes before the box, border, box, heading background, heading colour, text
// colour and the number. Unlike the contact box, this one is complete in a single template.
const std::string& accountColumn() {
    static const std::string text = utf8ToCp1250(
        R"T( %s <table cellpadding=0 cellspacing=0 border=3 bordercolor=%s bgcolor=%s width=100%%> <tr> <td valign=center align=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>Numer konta</b> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2 color=%s>%s</font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> </table> )T");
    return text;
}

// Takes the same seven positions as accountColumn(), with the terms as the last. They are inserted
// verbatim, so HTML in them works, and an unclosed tag would reach into the rest of the page.
const std::string& termsColumn() {
    static const std::string text = utf8ToCp1250(
        R"T( %s <table cellpadding=0 cellspacing=0 border=3 bordercolor=%s bgcolor=%s width=100%%> <tr> <td valign=center align=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>Regulamin</b> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none"> <table cellpadding=0 cellspacing=0 width=98%%> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2 color=%s>%s</font> </td> </tr> </table> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> </table> )T");
    return text;
}

// Four colours, in the order border, box, heading background, heading text. The table stays open
// so that any number of shippingColumnRow() pieces can follow.
const std::string& shippingColumnTitle() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 width=100%% border=3 bordercolor=%s bgcolor=%s> <tr> <td valign=center align=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>Koszty wysyłki</b> </font> </td> </tr> )T");
    return text;
}

// Text colour and one shipping line. The empty row stands above the line here, not below it as in
// the contact rows, so the gap after the last line has to come from shippingColumnClose().
const std::string& shippingColumnRow() {
    static const std::string text = utf8ToCp1250(
        R"T( <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> <tr> <td valign=center align=center style="border-top-style: none; border-bottom-style: none"> <font face=Arial size=2 color=%s>%s</font> </td> </tr> )T");
    return text;
}

// Adds the empty row below the last shipping line and ends the table of shippingColumnTitle().
const std::string& shippingColumnClose() {
    static const std::string text = utf8ToCp1250(
        R"T( <tr> <td style="border-top-style: none; border-bottom-style: none">&nbsp;</td> </tr> </td> </table> )T");
    return text;
}

// ---- Row layout ----

const std::string& rowSpacer() {
    // Takes one colour. The outer columns of 5, 80 and 15 percent and the inner 25 and 75 are
    // those of the row boxes, so the coloured piece stands above the heading cell. New widths must
    // be set in all of these templates, or the stripe moves out of line.
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=97%% height=20> <tr> <td width=5%% height=20> </td> <td width=80%% height=20> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td width=25%% height=20> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td> </td> <td height=20%% bgcolor=%s> </td> <td> </td> </tr> </table> </td> <td width=75%% height=20> </td> </tr> </table> </td> <td width=15%% height=20> </td> </tr> </table> )T");
    return text;
}

// Eight values: border, heading background, heading colour and box background, then the seller's
// number as an integer for each of the four links. Each link has a cell of 25 percent.
const std::string& rowAboutSeller() {
    static const std::string text = joinAroundHost(
        build::AuctionSiteHost,
        {R"T( <table cellpadding=3 cellspacing=0 align=center width=97%%> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td width=5%% height=20> </td> <td width=80%% height=20> <table cellpadding=0 cellspacing=0 align=center border=1 bordercolor=%s height=20 width=100%%> <tr> <td width=25%% height=20 bgcolor=%s align=center valign=center> <font face=Arial color=%s size=2> <b>O sprzedającym</b> </font> </td> <td width=75%% bgcolor=%s height=20> <table cellpadding=0 cellspacing=0 width=100%% height=20 align=center> <tr> <td width=25%% height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/my_page.php?uid=%d">Informacja &quot;o mnie&quot;</a> </font> </td> <td width=25%% height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/show_user_auctions.php?uid=%d">Inne moje aukcje</a> </font> </td> <td width=25%% height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/my_favourites_change.php?add_me=%d&type=fav_sellers&option=add_user">Dodaj do ulubionych</a> </font> </td> <td width=25%% height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/show_user.php?uid=%d">Komentarze</a> </font> </td> </tr> </table> </td> </tr> </table> </td> <td width=15%%> </td> </tr> </table> </td> </tr> </table> )T"});
    return text;
}

// Takes the width and then the seller's number: 50 gives "width=50%". Both are integers, so the
// check of the kinds would not notice them swapped.
const std::string& rowAskCell() {
    // Quoted with the width 33; the width of the contact row is filled in first.
    static const std::string text = replaceFirst(
        joinAroundHost(
            build::AuctionSiteHost,
            {R"T( <td width=33%%  height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
             R"T(/email_to_user.php?uid=%d">Zadaj pytanie sprzedającemu</a> </font> </td> )T"}),
        "width=33%%", "width=%d%%");
    return text;
}

// Takes the width as an integer and then the messenger number twice as a text. The picture's
// "width: 16px" is written differently from the cell's width, so the replacement cannot hit it.
const std::string& rowMessengerCell() {
    // Quoted with the width 34; the width of the contact row is filled in first.
    static const std::string text = replaceFirst(
        joinAroundHost(
            build::MessengerStatusHost,
            {R"T( <td width=34%% height=20 align=center valign=center> <font face=Arial size=2> <a href="gg:%s">Gadu-Gadu</a> </font> <img style="width: 16px; height: 16px;" alt=""  src="http://)T",
             R"T(/users/status.asp?id=%s&amp;styl=1"> </font> </td> )T"}),
        "width=34%%", "width=%d%%");
    return text;
}

// Takes the width as an integer, then the text colour and the phone number as texts.
const std::string& rowPhoneCell() {
    // Quoted with the width 33; the width of the contact row is filled in first.
    static const std::string text = replaceFirst(
        utf8ToCp1250(
            R"T( <td width=33%% height=20 align=center valign=center> <font face=Arial size=2 color=%s>Tel. %s</font> </td> )T"),
        "width=33%%", "width=%d%%");
    return text;
}

// Eight texts: the spacer, border, heading background, heading colour, box background and the
// three finished cells. The cells stand side by side without blanks, so an empty one leaves no
// trace.
const std::string& rowContactBox() {
    static const std::string text = utf8ToCp1250(
        R"T( %s <table cellpadding=3 cellspacing=0 align=center width=97%%> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td width=5%% height=20> </td> <td width=80%% height=20> <table cellpadding=0 cellspacing=0 align=center border=1 bordercolor=%s height=20 width=100%%> <tr> <td width=25%% height=20 bgcolor=%s align=center valign=center> <font face=Arial color=%s size=2> <b>Kontakt</b> </font> </td> <td width=75%% height=20> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20 bgcolor=%s> <tr>%s%s%s</tr> </table> </td> </tr> </table> </td> <td width=15%%> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

// Seven texts, the first of them the spacer, as in rowContactBox(). The caller must therefore not
// add a spacer of its own, which it has to do for the shipping and terms boxes.
const std::string& rowAccountBox() {
    static const std::string text = utf8ToCp1250(
        R"T(%s <table cellpadding=3 cellspacing=0 align=center width=97%%> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td width=5%% height=20> </td> <td width=80%% height=20> <table cellpadding=0 cellspacing=0 align=center border=1 bordercolor=%s height=20 width=100%%> <tr> <td width=25%% height=20 bgcolor=%s align=center valign=center> <font face=Arial color=%s size=2> <b>Numer konta</b> </font> </td> <td width=75%% height=20> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20 bgcolor=%s> <tr> <td width=100%% height=20 align=center valign=center> <font face=Arial size=2 color=%s>%s</font> </td> </tr> </table> </td> </tr> </table> </td> <td width=15%%> </td> </tr> </table> </td> </tr> </table>)T");
    return text;
}

// Unlike the contact cells, this one takes its width as a text: "33" gives "width=33%", while an
// integer would make appendTemplate() throw.
const std::string& rowShippingCell() {
    static const std::string text = utf8ToCp1250(
        R"T( <td align=center valign=center width=%s%% height=20> <font face=Arial size=2 color=%s>%s</font> </td> )T");
    return text;
}

// Five texts: border, heading background, heading colour, box background and all the cells joined
// into one. A single slot is enough because the number of cells varies. There is no slot for a
// spacer.
const std::string& rowShippingBox() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=3 cellspacing=0 align=center width=97%%> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td width=5%% height=20> </td> <td width=80%% height=20> <table cellpadding=0 cellspacing=0 align=center border=1 bordercolor=%s height=20 width=100%%> <tr> <td width=25%% height=20 bgcolor=%s align=center valign=center> <font face=Arial color=%s size=2> <b>Koszty</b> </font> </td> <td width=75%% height=20> <table cellpadding=0 cellspacing=0 align=center height=20 width=100%% bgcolor=%s> <tr> %s </tr> </table> </td> </tr> </table> </td> <td width=15%%> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

// Six texts: the four colours of the box, then the text colour and the terms. As with the shipping
// box, the spacer has to be added beforehand.
const std::string& rowTermsBox() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=3 cellspacing=0 align=center width=97%%> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20> <tr> <td width=5%% height=20> </td> <td width=80%% height=20> <table cellpadding=0 cellspacing=0 align=center border=1 bordercolor=%s height=20 width=100%%> <tr> <td width=25%% height=20 bgcolor=%s align=center valign=center> <font face=Arial color=%s size=2> <b>Regulamin</b> </font> </td> <td width=75%% height=20> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20 bgcolor=%s> <tr> <td width=100%% height=20 align=center valign=center height=20> <font face=Arial size=2 color=%s>%s</font> </td> </tr> </table> </td> </tr> </table> </td> <td width=15%%> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

// ---- Centred layout ----

const std::string& centredSpacer() {
    // Has no placeholders, but its percent sign is doubled, so it still has to be filled with an
    // empty list before it goes into the page.
    static const std::string text = utf8ToCp1250(
        R"T(<table cellpadding=0 cellspacing=0 align=center width=97%% height=20><tr><td height=80></td></tr></table>)T");
    return text;
}

// The heading is a table of its own above the bordered one, both 70 percent wide. So the colours
// come as heading background, heading colour, border and box background, and the seller's number
// follows four times as an integer.
const std::string& centredAboutSeller() {
    static const std::string text = joinAroundHost(
        build::AuctionSiteHost,
        {R"T( <table cellpadding=0 cellspacing=0 align=center width=70%% height=15> <tr> <td align=center valign=center height=20 bgcolor=%s> <font face=Arial size=2 color=%s> <b>O sprzedającym</b> </font> </td> </tr> </table> <table cellpadding=0 cellspacing=0 align=center border=1 bordercolor=%s height=20 width=70%%> <tr> <td> <table cellpadding=0 cellspacing=0 height=50 width=100%% bgcolor=%s> <tr> <td height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/my_page.php?uid=%d">Informacja &quot;o mnie&quot;</a> </font> </td> <td height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/show_user_auctions.php?uid=%d">Inne moje aukcje</a> </font> </td> <td height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/my_favourites_change.php?add_me=%d&type=fav_sellers&option=add_user">Dodaj do ulubionych</a> </font> </td> <td height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/show_user.php?uid=%d">Komentarze</a> </font> </td> </tr> </table> </td> </tr> </table> )T"});
    return text;
}

// Takes only the seller's number. There is no width to fill in, unlike in rowAskCell().
const std::string& centredAskCell() {
    static const std::string text = joinAroundHost(
        build::AuctionSiteHost,
        {R"T( <td height=20 align=center valign=center> <font face=Arial size=2> <a href="http://)T",
         R"T(/email_to_user.php?uid=%d">Zadaj pytanie sprzedającemu</a> </font> </td> )T"});
    return text;
}

// The width of 34 percent is fixed, so the only values are the messenger number, given twice as a
// text for the link and the status picture.
const std::string& centredMessengerCell() {
    static const std::string text = joinAroundHost(
        build::MessengerStatusHost,
        {R"T( <td width=34%% height=20 align=center valign=center> <font face=Arial size=2> <a href="gg:%s">Gadu-Gadu</a> </font> <img style="width: 16px; height: 16px;" alt=""  src="http://)T",
         R"T(/users/status.asp?id=%s&amp;styl=1"> </font> </td> )T"});
    return text;
}

// Text colour and phone number, in this order; the width of 33 percent is fixed.
const std::string& centredPhoneCell() {
    static const std::string text = utf8ToCp1250(
        R"T( <td width=33%% height=20 align=center valign=center> <font face=Arial size=2 color=%s>Tel. %s</font> </td> </tr> </table> </td> )T");
    return text;
}

// Seven texts: four colours in the order of centredAboutSeller(), then the ask, messenger and
// phone cells. An empty cell leaves only the blanks around its slot.
const std::string& centredContactBox() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=70%% height=20> <tr> <td align=center valign=center height=20 bgcolor=%s> <font face=Arial size=2 color=%s> <b>Kontakt</b> </font> </td> </tr> </table><table cellpadding=0 cellspacing=0 align=center width=70%% border=1 height=20 bordercolor=%s> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=50 bgcolor=%s> <tr> %s %s %s </font></td></tr></table></td></tr></table>)T");
    return text;
}

// Six texts: the four colours of the box, the text colour and the account number. There is no slot
// for a spacer, as the centred boxes follow each other directly.
const std::string& centredAccountBox() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=70%% height=20> <tr> <td align=center valign=center height=20 bgcolor=%s> <font face=Arial size=2 color=%s> <b>Numer konta</b> </font> </td> </tr> </table> <table cellpadding=0 cellspacing=0 align=center width=70%% border=1 height=20 bordercolor=%s> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=50 bgcolor=%s> <tr> <td width=100%% height=20 align=center valign=center> <font face=Arial size=2 color=%s>%s</font> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

// Differs from centredShippingCell() only in its leading blank. Both take the text colour and the
// line, so an edit to one belongs in the other as well.
const std::string& centredFirstShippingCell() {
    static const std::string text = utf8ToCp1250(
        R"T( <td align=center valign=center height=20> <font face=Arial size=2 color=%s>%s</font> </td> )T");
    return text;
}

// For the second to the fourth line. No width is given, so the browser shares the row among the
// cells that are present.
const std::string& centredShippingCell() {
    static const std::string text = utf8ToCp1250(
        R"T(<td align=center valign=center height=20> <font face=Arial size=2 color=%s>%s</font> </td> )T");
    return text;
}

// Eight texts: four colours and always four cells. An unused cell must be passed as an empty text,
// as leaving it out would give too few values and throw.
const std::string& centredShippingBox() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=70%% height=20> <tr> <td align=center valign=center height=20 bgcolor=%s> <font face=Arial size=2 color=%s> <b>Koszty</b> </font> </td> </tr> </table> <table cellpadding=0 cellspacing=0 align=center width=70%% border=1 height=20 bordercolor=%s> <tr> <td> <table cellpadding=0 cellspacing=0 align=center height=50 width=100%% bgcolor=%s> <tr> %s %s %s %s </tr> </table> </td> </tr> </table> )T");
    return text;
}

// Six texts, in the same order as centredAccountBox(), with the terms in the last place. The terms
// are not escaped.
const std::string& centredTermsBox() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=70%% height=20> <tr> <td align=center valign=center height=20 bgcolor=%s> <font face=Arial size=2 color=%s> <b>Regulamin</b> </font> </td> </tr> </table> <table cellpadding=0 cellspacing=0 align=center width=70%% border=1 height=20 bordercolor=%s> <tr> <td> <table cellpadding=0 cellspacing=0 align=center width=100%% height=50 bgcolor=%s> <tr> <td width=100%% height=20 align=center valign=center height=20> <font face=Arial size=2 color=%s>%s</font> </td> </tr> </table> </td> </tr> </table> )T");
    return text;
}

// ---- Description section ----

const std::string& galleryPlaceholder() {
    // Holds no percent sign, so the text comes out the same whether it is appended, filled or
    // passed as a value.
    static const std::string text =
        utf8ToCp1250(R"T(<br> <br> <tt> <GALERIA> </tt> </td> </tr> <br> <br>)T");
    return text;
}

// Continues the inner table left open by leftDescriptionTitle() and closes it, but not the box
// around it. Five texts: colour, two texts set directly one after the other, then the colour and
// content of the tiny last line. Either of the two adjoining texts may be empty.
const std::string& descriptionLeft() {
    static const std::string text = utf8ToCp1250(
        R"T(  <tr> <td height=15>&nbsp;</td> </tr> <tr> <td> <font color=%s>%s%s</font> </td> </tr> <tr> <td>&nbsp;</td> </tr> <tr> <td align=center> <font style="font-size: 1pt" face=Arial color=%s>%s</font> </td> </tr> </table> </td> </tr> )T");
    return text;
}

// Ten texts: border, box, heading background, heading colour, title, text colour, two adjoining
// texts, and the colour and content of the tiny last line. The box is closed at the end, but the
// outer row stays open, so that the side column can follow as further cells.
const std::string& descriptionRight() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 width=97%% height=20 align=center><tr><td valign="top" width=82%% height=20><table cellpadding=0 cellspacing=0 border=3 bordercolor=%s bgcolor=%s width=100%%><tr><td valign=center align=center bgcolor=%s><font face=Arial size=2 color=%s><b>%s</b></font></td></tr><tr><td style="border-top-style: none; border-bottom-style: none"><table cellpadding=0 cellspacing=0 width=98%% align=center><tr><td height=15>&nbsp;</td></tr><tr><td><font color=%s>%s%s </font></td></tr><tr><td>&nbsp;</td></tr> <tr> <td align=center> <font style="font-size: 1pt" color=%s>%s</font> </td> </tr></table></td></tr></table> )T");
    return text;
}

// Takes ten texts in the same order as descriptionRight(), but closes every table it opens.
// descriptionCentred() is made from this text and needs "width=97%%" and "<td height=20 " to stay
// as they are, with the outer table and its first cell as their first matches.
const std::string& descriptionRow() {
    static const std::string text = utf8ToCp1250(
        R"T( <table cellpadding=0 cellspacing=0 align=center width=97%% height=20> <tr> <td height=20 align=center width=100%% valign=center> <table cellpadding=0 cellspacing=0 align=center width=100%% height=20 border=2 bordercolor=%s bgcolor=%s> <tr> <td width=100%% height=20 align=center valign=center bgcolor=%s> <font face=Arial size=2 color=%s> <b>%s</b> </font> </td> </tr> <tr> <td style="border-top-style: none; border-bottom-style: none"> <table cellpadding=0 cellspacing=0 width=98%% align=center> <tr> <td height=15>&nbsp;</td> </tr> <tr> <td> <font color=%s>%s%s</font> </td> </tr> <tr> <td>&nbsp;</td> </tr> <tr> <td align=center> <font style="font-size: 1pt" face=Arial color=%s>%s</font> </td> </tr> </table> </td> </tr> </table> </td> </tr>  <tr><td height=60>&nbsp</td></tr> </table> )T");
    return text;
}

const std::string& descriptionCentred() {
    // The row form with a narrower outer table and a first cell of "height= 5".
    static const std::string text =
        replaceFirst(replaceFirst(descriptionRow(), "width=97%%", "width=90%%"), "<td height=20 ",
                     "<td height= 5 ");
    // Takes the same ten values as the row form, since neither replacement touches a placeholder.
    // The searched cell text ends in a blank, so it cannot match the "<td height=15>" further
    // down.
    return text;
}

// ---- Messages ----

const std::string& emptyMainHeaderMessage() {
    // A raw literal, so the quote marks around the field's name need no backslashes. There is
    // nothing to fill in.
    static const std::string text = utf8ToCp1250(R"T(Pole "Nagłówek główny" nie może być puste!)T");
    return text;
}

const std::string& informationTitle() {
    static const std::string text = utf8ToCp1250("Informacja");
    return text;
}

const std::string& badAccountNumberMessage() {
    // Converted like the page texts, as the source is UTF-8 and the Polish letters need their
    // Windows-1250 bytes.
    static const std::string text = utf8ToCp1250("Błędny format rachunku");
    return text;
}

const std::string& errorTitle() {
    static const std::string text = utf8ToCp1250("Błąd");
    return text;
}

} // namespace targomat::templates
