// Max-flow graph: two search trees grown from the terminals, path augmentation and
// orphan adoption.
#include "mex/MinCut/MaxFlowGraph.h"

namespace {

// The two reserved parent values that are not arcs.
CMaxFlowGraph::Arc* MaxFlowTerminal() { return reinterpret_cast<CMaxFlowGraph::Arc*>(1); }
// Neither marker points to an arc, so code that follows a parent must compare with the markers
// before reading head.
CMaxFlowGraph::Arc* MaxFlowOrphanMark() { return reinterpret_cast<CMaxFlowGraph::Arc*>(2); }
const int kMaxFlowInfiniteDistance = 1000000000;

}  // namespace

// The orphan pool stays empty here, because ComputeMaxFlow creates it for each run and releases it
// at the end.
CMaxFlowGraph::CMaxFlowGraph(MaxFlowErrorFunction callback)
    : nodes(65536, callback), arcs(65536, callback), orphans(), error(callback), flow(0.0),
      queueFirst{nullptr, nullptr}, queueLast{nullptr, nullptr}, orphanFirst(nullptr), orphanLast(nullptr),
      time(0) {}

// The allocators free nodes and arcs by whole chunks, so a Node pointer from AddNode is dead once
// the graph is destroyed.
CMaxFlowGraph::~CMaxFlowGraph() = default;

CMaxFlowGraph::Node* CMaxFlowGraph::AddNode() {
    Node* n = nodes.New();
    n->first = nullptr;
    n->parent = nullptr;
    n->next = nullptr;
    n->timestamp = 0;
    n->distance = 0;
    n->isSink = 0;
    n->terminalCapacity = 0.0;
    return n;
}

void CMaxFlowGraph::AddEdge(Node* from, Node* to, double capacity, double reverseCapacity) {
    // One request for two arcs keeps the pair in the same chunk, which makes a + 1 valid.
    Arc* a = arcs.New(2);
    Arc* reverse = a + 1;
    a->sister = reverse;
    reverse->sister = a;
    a->next = from->first;
    from->first = a;
    // Reading to->first only after from->first was written keeps both arcs in the list when from
    // and to are the same node.
    reverse->next = to->first;
    to->first = reverse;
    a->head = to;
    reverse->head = from;
    a->residual = capacity;
    reverse->residual = reverseCapacity;
}

void CMaxFlowGraph::SetTerminalCapacities(Node* node, double source, double sink) {
    // The smaller value passes straight from source to sink through the node. With source 5 and
    // sink 3, flow grows by 3 and 2 remains as residual from the source; with 2 and 5, flow grows
    // by 2 and -3 remains.
    flow += source < sink ? source : sink;
    node->terminalCapacity = source - sink;
}

int CMaxFlowGraph::GetSegment(const Node* node) const {
    // The parent must be tested as well, since a node dropped from a tree keeps its old isSink
    // value.
    return node->parent != nullptr && node->isSink == 0 ? 0 : 1;
}

void CMaxFlowGraph::ActivateNode(Node* j) {
    // A non-null next means already queued, so a node never enters twice. New nodes join queue 1,
    // while NextActiveNode consumes queue 0.
    if (j->next != nullptr) return;
    if (queueLast[1] != nullptr)
        queueLast[1]->next = j;
    else
        queueFirst[1] = j;
    queueLast[1] = j;
    // The last node links to itself rather than to null; otherwise it would look unqueued and
    // could be added again.
    j->next = j;
}

CMaxFlowGraph::Node* CMaxFlowGraph::NextActiveNode() {
    for (;;) {
        Node* i = queueFirst[0];
        if (i == nullptr) {
            // Once queue 0 is used up, the nodes collected in queue 1 become the next round; if
            // both are empty, growth is finished.
            queueFirst[0] = i = queueFirst[1];
            queueLast[0] = queueLast[1];
            queueFirst[1] = nullptr;
            queueLast[1] = nullptr;
            if (i == nullptr) return nullptr;
        }
        if (i->next == i)
            queueFirst[0] = queueLast[0] = nullptr;
        else
            queueFirst[0] = i->next;
        i->next = nullptr;
        // Nodes freed during adoption are not removed from the queue but skipped here, after next
        // was cleared so that they can be queued again later.
        if (i->parent != nullptr) return i;
    }
}

void CMaxFlowGraph::InitTrees() {
    queueFirst[0] = queueLast[0] = queueFirst[1] = queueLast[1] = nullptr;
    orphanFirst = orphanLast = nullptr;
    time = 0;
    // The trees are rebuilt from the current residuals, and flow is not reset. next has to be
    // cleared before ActivateNode, which would otherwise take the node for a queued one.
    for (Node* i = nodes.ScanFirst(); i != nullptr; i = nodes.ScanNext()) {
        i->next = nullptr;
        i->timestamp = 0;
        if (i->terminalCapacity > 0) {
            i->isSink = 0;
            i->parent = MaxFlowTerminal();
            ActivateNode(i);
            i->distance = 1;
        } else if (i->terminalCapacity < 0) {
            i->isSink = 1;
            i->parent = MaxFlowTerminal();
            ActivateNode(i);
            i->distance = 1;
        } else {
            i->parent = nullptr;
        }
    }
}

void CMaxFlowGraph::OrphanFront(Node* i) {
    // orphanLast is left alone: it is null while a path is augmented, and only OrphanRear uses it.
    i->parent = MaxFlowOrphanMark();
    Orphan* o = orphans->New();
    o->node = i;
    o->next = orphanFirst;
    orphanFirst = o;
}

void CMaxFlowGraph::OrphanRear(Node* i) {
    i->parent = MaxFlowOrphanMark();
    Orphan* o = orphans->New();
    o->node = i;
    if (orphanLast != nullptr)
        orphanLast->next = o;
    else
        orphanFirst = o;
    orphanLast = o;
    o->next = nullptr;
}

// middle must lead from a source-tree node to a sink-tree node. The walks stop only at the
// terminal marker, which suffices because ComputeMaxFlow empties the orphan list before it looks
// for another path.
void CMaxFlowGraph::AugmentPath(Arc* middle) {
    // b becomes the smallest residual on the whole path. Residuals 4, 3 and 6 with terminal
    // capacities 5 and -2 give b = 2, and the sink-side node then reaches exactly 0.
    double b = middle->residual;
    Node* i = middle->sister->head;
    for (Arc* a = i->parent; a != MaxFlowTerminal(); a = i->parent) {
        if (a->sister->residual < b) b = a->sister->residual;
        i = a->head;
    }
    if (i->terminalCapacity < b) b = i->terminalCapacity;
    i = middle->head;
    for (Arc* a = i->parent; a != MaxFlowTerminal(); a = i->parent) {
        if (a->residual < b) b = a->residual;
        i = a->head;
    }
    if (-i->terminalCapacity < b) b = -i->terminalCapacity;

    middle->sister->residual += b;
    middle->residual -= b;

    i = middle->sister->head;
    for (Arc* a = i->parent; a != MaxFlowTerminal(); a = i->parent) {
        a->residual += b;
        a->sister->residual -= b;
        // b is a copy of one of the residuals, so the subtraction at the bottleneck gives exactly
        // 0 and the equality test is reliable. Parent arcs run from child to parent, hence the
        // sister carries the flow on the source side.
        if (a->sister->residual == 0.0) OrphanFront(i);
        i = a->head;
    }
    i->terminalCapacity -= b;
    if (i->terminalCapacity == 0.0) OrphanFront(i);

    i = middle->head;
    for (Arc* a = i->parent; a != MaxFlowTerminal(); a = i->parent) {
        a->sister->residual += b;
        a->residual -= b;
        if (a->residual == 0.0) OrphanFront(i);
        i = a->head;
    }
    i->terminalCapacity += b;
    if (i->terminalCapacity == 0.0) OrphanFront(i);

    flow += b;
}

void CMaxFlowGraph::AdoptSourceOrphan(Node* i) { AdoptOrphan(i, false); }

void CMaxFlowGraph::AdoptSinkOrphan(Node* i) { AdoptOrphan(i, true); }

// A new parent for the orphan i of the sink tree (sink) or the source tree: the
// neighbour of that tree, reached by an arc with residual capacity towards i's side
// (the arc itself into the sink tree, its sister out of the source tree), whose origin
// is a terminal at the smallest distance; without one, i leaves the tree, its tree
// neighbours become active and its children orphans.
void CMaxFlowGraph::AdoptOrphan(Node* i, bool sink) {
    auto open = [sink](const Arc* a0) { return (sink ? a0->residual : a0->sister->residual) != 0.0; };
    auto inTree = [sink](const Node* j) { return (j->isSink != 0) == sink; };
    Arc* best = nullptr;
    int bestDistance = kMaxFlowInfiniteDistance;
    for (Arc* a0 = i->first; a0 != nullptr; a0 = a0->next) {
        if (!open(a0)) continue;
        Node* j = a0->head;
        if (!inTree(j) || j->parent == nullptr) continue;
        // Distance of j's origin; infinite when the origin is an orphan.
        int d = 0;
        // i still bears the orphan mark, so a walk through one of its own descendants ends as
        // infinite and cannot close a cycle.
        for (;;) {
            // A node stamped with the current time has a verified distance, so the walk can stop
            // early: one step to a node at distance 4 gives d = 5.
            if (j->timestamp == time) {
                d += j->distance;
                break;
            }
            Arc* a = j->parent;
            ++d;
            if (a == MaxFlowTerminal()) {
                j->timestamp = time;
                j->distance = 1;
                break;
            }
            if (a == MaxFlowOrphanMark()) {
                d = kMaxFlowInfiniteDistance;
                break;
            }
            j = a->head;
        }
        if (d < kMaxFlowInfiniteDistance) {
            if (d < bestDistance) {
                best = a0;
                bestDistance = d;
            }
            // The verified path is stamped with falling distances, for example 3, 2, 1, so later
            // searches in this phase stop at its first node.
            for (j = a0->head; j->timestamp != time; j = j->parent->head) {
                j->timestamp = time;
                j->distance = d--;
            }
        }
    }
    i->parent = best;
    if (best != nullptr) {
        i->timestamp = time;
        i->distance = bestDistance + 1;
        return;
    }
    i->timestamp = 0;
    for (Arc* a0 = i->first; a0 != nullptr; a0 = a0->next) {
        Node* j = a0->head;
        Arc* a = j->parent;
        if (!inTree(j) || a == nullptr) continue;
        // These neighbours can still push flow along the arc to i, so they must be scanned again
        // to have a chance of recapturing it.
        if (open(a0)) ActivateNode(j);
        // The markers are excluded before a->head is read.
        if (a != MaxFlowTerminal() && a != MaxFlowOrphanMark() && a->head == i) OrphanRear(j);
    }
}

double CMaxFlowGraph::ComputeMaxFlow() {
    InitTrees();
    orphans = std::make_unique<CFreeListAllocator<Orphan>>(65536, error);
    Node* current = nullptr;
    for (;;) {
        Node* i = current;
        if (i != nullptr) {
            // Removes the self-link set before the augmentation. If adoption freed the node, the
            // next one comes from the queue.
            i->next = nullptr;
            if (i->parent == nullptr) i = nullptr;
        }
        if (i == nullptr) {
            i = NextActiveNode();
            if (i == nullptr) break;
        }
        Arc* middle = nullptr;
        if (i->isSink == 0) {
            for (Arc* a = i->first; a != nullptr; a = a->next) {
                if (a->residual == 0.0) continue;
                Node* j = a->head;
                if (j->parent == nullptr) {
                    j->isSink = 0;
                    j->parent = a->sister;
                    j->timestamp = i->timestamp;
                    j->distance = i->distance + 1;
                    ActivateNode(j);
                } else if (j->isSink != 0) {
                    middle = a;
                    // A node of the same tree is moved under i when that shortens its path and its
                    // distance is no newer than i's: with i at 2, j goes from 5 to 3.
                    break;
                } else if (j->timestamp <= i->timestamp && j->distance > i->distance) {
                    j->parent = a->sister;
                    j->timestamp = i->timestamp;
                    j->distance = i->distance + 1;
                }
            }
        } else {
            for (Arc* a = i->first; a != nullptr; a = a->next) {
                if (a->sister->residual == 0.0) continue;
                Node* j = a->head;
                if (j->parent == nullptr) {
                    j->isSink = 1;
                    j->parent = a->sister;
                    j->timestamp = i->timestamp;
                    j->distance = i->distance + 1;
                    ActivateNode(j);
                } else if (j->isSink == 0) {
                    // Here the arc found runs from the sink tree, so its sister is taken to give
                    // AugmentPath the source-to-sink direction.
                    middle = a->sister;
                    break;
                } else if (j->timestamp <= i->timestamp && j->distance > i->distance) {
                    j->parent = a->sister;
                    j->timestamp = i->timestamp;
                    j->distance = i->distance + 1;
                }
            }
        }
        // A new time invalidates all earlier distance stamps, since the augmentation may cut the
        // paths they were measured on.
        ++time;
        if (middle == nullptr) {
            current = nullptr;
            continue;
        }
        // The node counts as queued without being in a queue, so adoption cannot append it, and
        // its arcs are scanned again for further paths.
        i->next = i;
        current = i;
        AugmentPath(middle);
        while (orphanFirst != nullptr) {
            // The first orphan is cut off from the rest, so children orphaned by its adoption are
            // handled, in order, before the remaining ones.
            Orphan* rest = orphanFirst->next;
            orphanFirst->next = nullptr;
            while (orphanFirst != nullptr) {
                Orphan* o = orphanFirst;
                orphanFirst = o->next;
                Node* n = o->node;
                // Delete reuses the record's storage for its free list, so node and next are read
                // beforehand.
                orphans->Delete(o);
                if (orphanFirst == nullptr) orphanLast = nullptr;
                if (n->isSink != 0)
                    AdoptSinkOrphan(n);
                else
                    AdoptSourceOrphan(n);
            }
            orphanFirst = rest;
        }
    }
    orphans.reset();
    return flow;
}
