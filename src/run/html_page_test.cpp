// Tests of the page as written: hostile names stay text, nothing outside the page is named, and every link in it
// leads to a cell the page has.
#include "run/html_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

std::string pageOf(const PageSource& source)
{
    LineWriter page;
    page.openInMemory();
    writePageTo(page, source);
    page.flush();
    return page.memory();
}

PageSource hostileSource()
{
    PageSource source;
    source.check = true;
    source.low = 1;
    source.high = 300;
    source.reserved = {{290, 299}};
    source.files = {"mod/\"><img src=x onerror=alert(1)>.ide", "mod/b.ide"};
    source.folders = {"mod"};
    source.definitions.add(0, 3, 10, "<script>alert(1)</script>");
    source.definitions.add(1, 4, 10, "crate");
    source.definitions.add(1, 5, 11, "</script><script>alert(2)//");
    source.definitions.add(1, 6, 400, "beyond");
    source.definitions.sort();
    source.findings.push_back({FindingKind::Clash, "mod/b.ide:4", "the ID 10 is also defined at <there>", true, 10});
    source.findings.push_back({FindingKind::UnreadableId, "mod/b.ide:9", "its ID x is not a number", false, 0});
    return source;
}

TEST(HtmlPage, HostileNamesStayTextInTheMarkupAndInTheData)
{
    const std::string page = pageOf(hostileSource());
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("</script><script>alert(2)"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("\\u003c/script\\u003e\\u003cscript\\u003ealert(2)//"), std::string::npos);
    EXPECT_NE(page.find("mod/&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.ide:3"), std::string::npos);
    EXPECT_NE(page.find("at &lt;there&gt;"), std::string::npos);
    // The page's own two scripts and nothing else: the data, then the code.
    std::size_t scripts = 0;
    for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) {
        ++scripts;
    }
    EXPECT_EQ(scripts, 2U);
}

TEST(HtmlPage, NamesNothingOutsideItselfAndEveryLinkHasItsCell)
{
    const std::string page = pageOf(hostileSource());
    // The SVG namespace is a name, never fetched; no other address, source or outside reference.
    std::string rest = page;
    for (std::size_t at = rest.find("xmlns=\"http://www.w3.org/2000/svg\""); at != std::string::npos;
         at = rest.find("xmlns=\"http://www.w3.org/2000/svg\"")) {
        rest.erase(at, 34);
    }
    for (const char* outside : {"http:", "https:", "//cdn", "src=\"", "@import", "url(h", "url(\"", "<link"}) {
        EXPECT_EQ(rest.find(outside), std::string::npos) << outside;
    }
    std::set<std::string> ids;
    const std::regex id("id=\"([^\"]+)\"");
    for (auto m = std::sregex_iterator(page.begin(), page.end(), id); m != std::sregex_iterator(); ++m) {
        EXPECT_TRUE(ids.insert((*m)[1]).second) << "twice: " << (*m)[1];
    }
    const std::regex link("href=\"#([^\"]+)\"");
    std::size_t links = 0;
    for (auto m = std::sregex_iterator(page.begin(), page.end(), link); m != std::sregex_iterator(); ++m, ++links) {
        EXPECT_TRUE(ids.contains((*m)[1])) << (*m)[1];
    }
    // A free block, the clash, the finding with an ID, the folder's lowest and highest.
    EXPECT_GE(links, 5U);
    // The ID past the limit lies in the end cell, which the highest ID's link leads to.
    EXPECT_NE(page.find("<a href=\"#c302\">400</a>"), std::string::npos);
    EXPECT_NE(page.find(">above 300</text>"), std::string::npos);
}

TEST(HtmlPage, EachStateHasItsCellAndItsLegend)
{
    const std::string page = pageOf(hostileSource());
    for (const char* state : {"s-free", "s-used f0", "s-clash", "s-reserved", "s-past"}) {
        EXPECT_NE(page.find(std::string("class=\"") + state + "\"><title>"), std::string::npos) << state;
    }
    for (const char* legend :
         {"used in mod", "used twice (clash): 1 cell", "reserved: 10 cells", "past the limit 300: 1 cell", "free: "}) {
        EXPECT_NE(page.find(legend), std::string::npos) << legend;
    }
}

} // namespace
