#include "rules.h"

#include <array>
#include <memory>
#include <vector>

namespace {

// A byte-wise tree of the rules' prefixes: each node leads on by the next byte, a leaf holds its rule.
struct Node {
    const Rule *rule = nullptr;
    std::array<int, 256> next{}; // index of the child node, 0: none
};

class RuleTree {
  public:
    RuleTree() : nodes(1) {
        for (const auto &family : {controlByteRules(), escposCommandRules(), imageCommandRules(),
                                   vendorCommandRules(), statusCommandRules(), textStyleRules(),
                                   pageModeRules(), codeCommandRules(), graphicsCommandRules()})
            for (const Rule &rule : family)
                add(rule);
    }
    const Node &root() const { return nodes[0]; }
    const Node &at(int index) const { return nodes[size_t(index)]; }

  private:
    void add(const Rule &rule) {
        owned.push_back(std::make_unique<Rule>(rule));
        int node = 0;
        for (int i = 0; i < rule.prefixLength; ++i) {
            const auto byte = static_cast<unsigned char>(rule.prefix[i]);
            if (!nodes[size_t(node)].next[byte]) {
                nodes[size_t(node)].next[byte] = int(nodes.size());
                nodes.emplace_back();
            }
            node = nodes[size_t(node)].next[byte];
        }
        nodes[size_t(node)].rule = owned.back().get();
    }

    std::vector<Node> nodes;
    std::vector<std::unique_ptr<Rule>> owned;
};

const RuleTree &tree() {
    static const RuleTree rules;
    return rules;
}

bool isText(unsigned char byte) {
    return byte >= 0x20;
}

} // namespace

Match matchUnit(QByteArrayView bytes) {
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    const RuleTree &rules = tree();
    if (isText(data[0]) && !rules.root().next[data[0]]) {
        qsizetype end = 1;
        while (end < size && isText(data[end]))
            ++end;
        return {Match::Text, nullptr, end};
    }
    const Node *node = &rules.root();
    qsizetype i = 0;
    while (!node->rule) {
        if (i == size)
            return {Match::NeedMore, nullptr, size + 1};
        const int next = node->next[data[i]];
        ++i;
        if (!next)
            return {Match::Unknown, nullptr, i};
        node = &rules.at(next);
    }
    const Rule *rule = node->rule;
    const qint64 fixed = rule->prefixLength + rule->params;
    if (!rule->extent)
        return {Match::Command, rule, fixed};
    if (size < fixed)
        return {Match::Command, rule, fixed, false};
    const qint64 extent = rule->extent(bytes);
    return {Match::Command, rule, extent < 0 ? -extent : extent, extent >= 0};
}
