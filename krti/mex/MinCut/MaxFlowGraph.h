// A directed graph with two implicit terminals, a source and a sink, on which the
// maximum flow between the terminals and a minimum cut are computed by growing two
// search trees, one from each terminal, augmenting the paths where they meet and
// re-attaching or freeing the nodes cut off by saturated arcs. Capacities and flow
// are double precision; all tests of a residual against zero are exact.
//
//   AddNode ()  a node without arcs and terminal capacity 0.
//   AddEdge (from, to, capacity, reverse)  an arc pair from -> to (capacity) and
//       to -> from (reverse), adjacent in memory, each the other's sister.
//   SetTerminalCapacities (node, source, sink)  flow += min(source, sink); the node
//       keeps source - sink (> 0: residual of source -> node; < 0: its negation is
//       the residual of node -> sink). Called once per node.
//   ComputeMaxFlow ()  the maximum flow, the part added by SetTerminalCapacities
//       included.
//   GetSegment (node)  0 when the node hangs in the source tree after the flow, else
//       1 (sink tree or free).
// Capacities must be finite and not negative, terminal values not NaN: the caller
// checks them (the augmentation need not end otherwise).
#ifndef KRT_MEX_MINCUT_MAXFLOWGRAPH_H
#define KRT_MEX_MINCUT_MAXFLOWGRAPH_H

#include <memory>

#include "mex/MinCut/ChunkAllocator.h"

class CMaxFlowGraph {
public:
    struct Arc;
    struct Node {
        Arc* first;     // arcs leaving the node
        Arc* parent;    // arc to the tree parent, a marker, or none (free)
        Node* next;     // next in the active queue; itself when last; none = not queued
        int timestamp;  // time counter when distance was last exact
        int distance;   // arcs to the terminal along the tree
        short isSink;   // 1: sink tree, 0: source tree
        double terminalCapacity;
    };
    struct Arc {
        Node* head;
        Arc* next;
        Arc* sister;
        double residual;
    };
    struct Orphan {
        Node* node;
        Orphan* next;
    };

    explicit CMaxFlowGraph(MaxFlowErrorFunction error = nullptr);
    ~CMaxFlowGraph();
    CMaxFlowGraph(const CMaxFlowGraph&) = delete;
    CMaxFlowGraph& operator=(const CMaxFlowGraph&) = delete;

    Node* AddNode();
    void AddEdge(Node* from, Node* to, double capacity, double reverseCapacity);
    void SetTerminalCapacities(Node* node, double source, double sink);
    double ComputeMaxFlow();
    int GetSegment(const Node* node) const;

private:
    void InitTrees();
    Node* NextActiveNode();
    void ActivateNode(Node* j);
    void AugmentPath(Arc* middle);
    void AdoptSourceOrphan(Node* i);
    void AdoptSinkOrphan(Node* i);
    void AdoptOrphan(Node* i, bool sink);
    void OrphanFront(Node* i);
    void OrphanRear(Node* i);

    CChunkAllocator<Node> nodes;
    CChunkAllocator<Arc> arcs;
    std::unique_ptr<CFreeListAllocator<Orphan>> orphans;
    MaxFlowErrorFunction error;
    double flow;
    Node* queueFirst[2];
    Node* queueLast[2];
    Orphan* orphanFirst;
    Orphan* orphanLast;
    int time;
};

#endif  // KRT_MEX_MINCUT_MAXFLOWGRAPH_H
