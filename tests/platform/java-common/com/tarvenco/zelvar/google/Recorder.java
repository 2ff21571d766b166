package com.tarvenco.zelvar.google;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/** What the stand-in activity classes were asked, in order, for the native tests to read back. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();

    private Recorder() {}

    static synchronized void record(String call) {
        calls.add(call);
    }

    /** The map's class and its entries in iteration order, which for colliding keys is the put order. */
    static String describe(Map<?, ?> map) {
        if (map == null)
            return "null";
        StringBuilder text = new StringBuilder(map.getClass().getName()).append('{');
        boolean first = true;
        for (Map.Entry<?, ?> entry : map.entrySet()) {
            if (!first)
                text.append(", ");
            first = false;
            text.append(entry.getKey()).append('=').append(entry.getValue());
        }
        return text.append('}').toString();
    }

    /** Everything recorded since the last take. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
}
