#!/usr/bin/python3
"""Builds ONNX models with the declared interfaces of the AI generators.

    make_test_models.py <folder> light|lstm [variant...]

"light" models are a few small matrix products (fast tests); "lstm" models
carry recurrent layers of the real sizes (2 x 512 units for the attention
melody, 3 x 256 for chord improvisation and drum kit, 2 x 256 per trio core)
with random weights, for the benchmark. Variants write deliberately wrong
models beside the good ones:
    attention_open_dim      input_encoded declared [1,n]
    attention_double        input_encoded declared as double
    attention_eighth_input  an eighth input
    trio_core_step_2_90     core_step_2's prev_onehot declared [1,90]
Weights come from a fixed seed, so every run writes the same files.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 17
rng = np.random.default_rng(7)


def weight(name, shape, scale=0.5):
    return numpy_helper.from_array((rng.standard_normal(shape) * scale).astype(np.float32), name)


def const_i64(name, values):
    return numpy_helper.from_array(np.array(values, dtype=np.int64), name)


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, path)


def lstm_layer(nodes, inits, prefix, x, in_size, hidden, h_in, c_in, h_out, c_out):
    """x: [1,1,in_size] -> writes h_out/c_out [1,1,hidden]; returns Y_h name."""
    inits += [weight(prefix + "W", [1, 4 * hidden, in_size], 0.1),
              weight(prefix + "R", [1, 4 * hidden, hidden], 0.1),
              weight(prefix + "B", [1, 8 * hidden], 0.1)]
    nodes.append(helper.make_node("LSTM", [x, prefix + "W", prefix + "R", prefix + "B", "", h_in, c_in],
                                  [prefix + "Y", h_out, c_out], hidden_size=hidden))
    return h_out


def single_step_model(path, log_name, step_in, classes, states, extras, lstm, in_dim=None, in_type=TensorProto.FLOAT,
                      eighth_input=False):
    """states: list of (input name, output name, shape) in interface order;
    extras: attention tensors (input, output, shape) passed through."""
    nodes, inits = [], []
    in_shape = [1, in_dim if in_dim is not None else step_in]
    inputs = [helper.make_tensor_value_info("input_encoded", in_type, in_shape)]
    outputs = [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, classes])]
    x = "input_encoded"
    if in_type != TensorProto.FLOAT:
        nodes.append(helper.make_node("Cast", [x], ["x_float"], to=TensorProto.FLOAT))
        x = "x_float"
    inits.append(const_i64("flat_shape", [1, -1]))

    recurrent = [s for s in states if s[0][0] in "hc"]
    for name_in, name_out, shape in states + extras:
        inputs.append(helper.make_tensor_value_info(name_in, TensorProto.FLOAT, shape))
        outputs.append(helper.make_tensor_value_info(name_out, TensorProto.FLOAT, shape))

    if lstm:
        hidden = recurrent[0][2][-1]
        inits.append(const_i64("axes0", [0]))
        nodes.append(helper.make_node("Unsqueeze", [x, "axes0"], ["x3"]))
        layer_in, layer_size = "x3", step_in
        for layer in range(len(recurrent) // 2):
            h_in, h_out, _ = recurrent[2 * layer]
            c_in, c_out, _ = recurrent[2 * layer + 1]
            layer_in = lstm_layer(nodes, inits, "l%d_" % layer, layer_in, layer_size, hidden, h_in, c_in, h_out, c_out)
            layer_size = hidden
        nodes.append(helper.make_node("Reshape", [layer_in, "flat_shape"], ["top"]))
        inits.append(weight("Wout", [hidden, classes], 0.3))
        nodes.append(helper.make_node("MatMul", ["top", "Wout"], ["logits"]))
    else:
        inits.append(weight("Win", [step_in, classes], 1.0))
        nodes.append(helper.make_node("MatMul", [x, "Win"], ["from_input"]))
        h_last = recurrent[-2][0]
        nodes.append(helper.make_node("Reshape", [h_last, "flat_shape"], ["h_flat"]))
        inits.append(weight("Wh", [recurrent[-2][2][-1], classes], 0.5))
        nodes.append(helper.make_node("MatMul", ["h_flat", "Wh"], ["from_state"]))
        nodes.append(helper.make_node("Add", ["from_input", "from_state"], ["logits"]))
        for name_in, name_out, _ in recurrent:
            nodes.append(helper.make_node("Tanh", [name_in], [name_out + "_t"]))
            inits.append(weight(name_out + "_bias", [1], 0.5))
            nodes.append(helper.make_node("Add", [name_out + "_t", name_out + "_bias"], [name_out]))
    for name_in, name_out, _ in extras:
        nodes.append(helper.make_node("Identity", [name_in], [name_out]))
    if eighth_input:
        inputs.append(helper.make_tensor_value_info("extra", TensorProto.FLOAT, [1, 1]))

    save(helper.make_graph(nodes, log_name, inputs, outputs, inits), path)


def recurrent_states(layers, size):
    states = []
    for layer in range(layers):
        states.append(("h0_%d" % layer, "h_%d" % layer, [1, 1, size]))
        states.append(("c0_%d" % layer, "c_%d" % layer, [1, 1, size]))
    return states


def attention(path, lstm, **kw):
    single_step_model(path, "attention_rnn", 74, 40, recurrent_states(2, 512),
                      [("prev_attn", "prev_attn_out", [1, 512]), ("attn_states", "attn_states_out", [1, 40, 512])],
                      lstm, **kw)


def chord_improv(path, lstm):
    single_step_model(path, "chord_improv", 75, 38, recurrent_states(3, 256), [], lstm)


def drum_kit(path, lstm):
    single_step_model(path, "drum_kit_rnn", 518, 512, recurrent_states(3, 256),
                      [("prev_attn", "prev_attn_out", [1, 256]), ("attn_states", "attn_states_out", [1, 32, 256])],
                      lstm)


def trio(folder, lstm, step2_classes=512):
    f = TensorProto.FLOAT
    # Encoder: mean over the 64 rows, then a projection to the latent mean.
    save(helper.make_graph(
        [helper.make_node("ReduceMean", ["seq"], ["mean"], axes=[0], keepdims=1),
         helper.make_node("MatMul", ["mean", "We"], ["mu"])],
        "encoder", [helper.make_tensor_value_info("seq", f, [64, 692])],
        [helper.make_tensor_value_info("mu", f, [1, 256])], [weight("We", [692, 256], 2.0)]),
        os.path.join(folder, "encoder_trio.onnx"))
    save(helper.make_graph(
        [helper.make_node("MatMul", ["z", "Wc"], ["flat"]), helper.make_node("Reshape", ["flat", "bars"], ["emb"])],
        "conductor", [helper.make_tensor_value_info("z", f, [1, 256])],
        [helper.make_tensor_value_info("emb", f, [4, 256])],
        [weight("Wc", [256, 1024], 0.1), const_i64("bars", [4, 256])]),
        os.path.join(folder, "conductor_trio.onnx"))
    state_names = ["c0", "h0", "c1", "h1"]
    for part, classes in enumerate([90, 90, 512]):
        nodes, inits = [], [const_i64("state_shape", [1, 1, 256])]
        for name in state_names:
            inits.append(weight("W" + name, [256, 256], 0.1))
            nodes += [helper.make_node("MatMul", ["emb", "W" + name], [name + "_flat"]),
                      helper.make_node("Reshape", [name + "_flat", "state_shape"], [name])]
        save(helper.make_graph(nodes, "core_init", [helper.make_tensor_value_info("emb", f, [1, 256])],
                               [helper.make_tensor_value_info(n, f, [1, 1, 256]) for n in state_names], inits),
             os.path.join(folder, "core_init_%d.onnx" % part))

        declared = step2_classes if part == 2 else classes
        nodes, inits = [], [const_i64("flat_shape", [1, -1])]
        inputs = [helper.make_tensor_value_info("prev_onehot", f, [1, declared]),
                  helper.make_tensor_value_info("emb", f, [1, 256])]
        inputs += [helper.make_tensor_value_info(n, f, [1, 1, 256]) for n in state_names]
        outputs = [helper.make_tensor_value_info("logits", f, [1, declared])]
        outputs += [helper.make_tensor_value_info(n + "_out", f, [1, 1, 256]) for n in state_names]
        if lstm:
            inits.append(const_i64("axes0", [0]))
            nodes += [helper.make_node("Concat", ["prev_onehot", "emb"], ["x"], axis=1),
                      helper.make_node("Unsqueeze", ["x", "axes0"], ["x3"])]
            top = lstm_layer(nodes, inits, "l0_", "x3", declared + 256, 256, "h0", "c0", "h0_out", "c0_out")
            top = lstm_layer(nodes, inits, "l1_", top, 256, 256, "h1", "c1", "h1_out", "c1_out")
            nodes.append(helper.make_node("Reshape", [top, "flat_shape"], ["top"]))
            inits.append(weight("Wout", [256, declared], 0.3))
            nodes.append(helper.make_node("MatMul", ["top", "Wout"], ["logits"]))
        else:
            inits += [weight("Wp", [declared, declared], 1.0), weight("Wemb", [256, declared], 0.5),
                      weight("Wh", [256, declared], 0.5)]
            nodes += [helper.make_node("MatMul", ["prev_onehot", "Wp"], ["a"]),
                      helper.make_node("MatMul", ["emb", "Wemb"], ["b"]),
                      helper.make_node("Reshape", ["h1", "flat_shape"], ["h1_flat"]),
                      helper.make_node("MatMul", ["h1_flat", "Wh"], ["c"]),
                      helper.make_node("Add", ["a", "b"], ["ab"]),
                      helper.make_node("Add", ["ab", "c"], ["logits"])]
            for name in state_names:
                nodes.append(helper.make_node("Tanh", [name], [name + "_out"]))
        save(helper.make_graph(nodes, "core_step", inputs, outputs, inits),
             os.path.join(folder, "core_step_%d.onnx" % part))


def main():
    folder, kind = sys.argv[1], sys.argv[2]
    variants = sys.argv[3:]
    lstm = kind == "lstm"
    os.makedirs(folder, exist_ok=True)
    attention(os.path.join(folder, "attention_rnn.onnx"), lstm)
    chord_improv(os.path.join(folder, "chord_improv.onnx"), lstm)
    drum_kit(os.path.join(folder, "drum_kit_rnn.onnx"), lstm)
    trio(folder, lstm)
    for variant in variants:
        out = os.path.join(folder, variant)
        os.makedirs(out, exist_ok=True)
        if variant == "attention_open_dim":
            attention(os.path.join(out, "attention_rnn.onnx"), False, in_dim="n")
        elif variant == "attention_double":
            attention(os.path.join(out, "attention_rnn.onnx"), False, in_type=TensorProto.DOUBLE)
        elif variant == "attention_eighth_input":
            attention(os.path.join(out, "attention_rnn.onnx"), False, eighth_input=True)
        elif variant == "trio_core_step_2_90":
            trio(out, False, step2_classes=90)
        else:
            sys.exit("unknown variant " + variant)


if __name__ == "__main__":
    main()
