// Nodes and scenes that write what happens to them into a trace, for the scene-graph tests.
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TouchListener.h"

namespace scenetest {

using Trace = std::vector<std::string>;

// The trace is a plain pointer that the destructor still writes to, so it must outlive the scene.
class ProbeScene : public eng::Scene {
  public:
    static ProbeScene* create(const std::string& name, Trace* trace) {
        auto* s = new ProbeScene(name, trace);
        return eng::finishCreate(s, s->init());
    }
    ~ProbeScene() override { _trace->push_back(_name + ":destroyed"); }
    void onEnter() override {
        // The base class runs first here and in the other overrides, so whatever is traced during
        // its call stands before this scene's own line.
        eng::Scene::onEnter();
        _trace->push_back(_name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        eng::Scene::onEnterTransitionDidFinish();
        _trace->push_back(_name + ":shown");
    }
    void onExit() override {
        eng::Scene::onExit();
        _trace->push_back(_name + ":exit");
    }
    void cleanup() override {
        eng::Scene::cleanup();
        _trace->push_back(_name + ":cleanup");
    }
    std::string describe() const override { return "ProbeScene " + _name; }

  private:
    ProbeScene(std::string name, Trace* trace) : _name(std::move(name)), _trace(trace) {}
    std::string _name;
    Trace* _trace;
};

// A node that counts its per-frame updates.
class Ticker : public eng::Node {
  public:
    static Ticker* create() {
        auto* n = new Ticker();
        return eng::finishCreate(n, n->init());
    }
    // Counts calls and ignores the time step, so a long frame and a short one weigh the same.
    void update(float) override { ++updates; }
    int updates = 0;
};

// A node that counts its own destruction.
class Counted : public eng::Node {
  public:
    static Counted* create(int* destroyed) {
        auto* n = new Counted(destroyed);
        return eng::finishCreate(n, n->init());
    }
    // Adds to the caller's counter instead of setting a flag, so several nodes can share one. The
    // counter must start at a known value and outlive them all.
    ~Counted() override { ++*_destroyed; }
    int value = 42;

  private:
    // Private, so that nodes are made through create and none can be placed on the stack.
    explicit Counted(int* destroyed) : _destroyed(destroyed) {}
    int* _destroyed;
};

// A full-screen layer whose one-by-one listener writes "<name>:began" etc. and claims when told to.
class TouchLayer : public eng::Layer {
  public:
    // By default the layer claims each touch it is offered and does not swallow it.
    static TouchLayer* create(const std::string& name, Trace* trace, bool claim = true,
                              bool swallow = false) {
        auto* l = new TouchLayer(name, trace);
        if (!l->init()) {
            // The layer is not in the autorelease pool yet, so a failed init has to delete it by
            // hand.
            delete l;
            return nullptr;
        }
        l->listener = eng::EventListenerTouchOneByOne::create();
        l->listener->setSwallowTouches(swallow);
        // claim is captured by value because it is a parameter of create, which has returned by
        // the time a touch arrives. The layer is captured as a plain pointer without a retain, so
        // the callbacks must not run once it is gone.
        l->listener->onTouchBegan = [l, claim](eng::Touch*, eng::Event*) {
            l->_trace->push_back(l->_name + ":began");
            return claim;
        };
        l->listener->onTouchMoved = [l](eng::Touch*, eng::Event*) {
            l->_trace->push_back(l->_name + ":moved");
        };
        l->listener->onTouchEnded = [l](eng::Touch*, eng::Event*) {
            l->_trace->push_back(l->_name + ":ended");
        };
        l->listener->onTouchCancelled = [l](eng::Touch*, eng::Event*) {
            l->_trace->push_back(l->_name + ":cancelled");
        };
        // Registering with the layer as its node ties the listener's priority to the layer's place
        // in the scene graph.
        l->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l->listener, l);
        l->autorelease();
        return l;
    }
    eng::EventListenerTouchOneByOne* listener = nullptr;  // held by the dispatcher

  private:
    TouchLayer(std::string name, Trace* trace) : _name(std::move(name)), _trace(trace) {}
    std::string _name;
    Trace* _trace;
};

}  // namespace scenetest
